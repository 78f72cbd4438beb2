#pragma once
#include <string>
#include <vector>

#include "core/Value.hpp"
#include "flixel/system/FlxShader.hpp"

namespace openfl::display {
class BitmapData;
}

namespace flixel::addons::display {

// A shader built at run time from GLSL text (GLSL 1.20 unless the source says
// otherwise; a missing stage gets the default). Uniforms are reached by name
// with typed getters, which give null for an unknown name, and setters, which
// change nothing (and warn) for an unknown name. Works headless: the uniform
// table comes from the source text.
class FlxRuntimeShader : public system::FlxShader {
  public:
    explicit FlxRuntimeShader(const std::string& fragmentSource = "", const std::string& vertexSource = "");

    core::Value getBool(const std::string& name) const;
    core::Value getBoolArray(const std::string& name) const;
    core::Value getInt(const std::string& name) const;
    core::Value getIntArray(const std::string& name) const;
    core::Value getFloat(const std::string& name) const;
    core::Value getFloatArray(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    void setBoolArray(const std::string& name, const std::vector<bool>& value);
    void setInt(const std::string& name, int value);
    void setIntArray(const std::string& name, const std::vector<int>& value);
    void setFloat(const std::string& name, double value);
    void setFloatArray(const std::string& name, const std::vector<double>& value);
    void setSampler2D(const std::string& name, const core::Ref<openfl::display::BitmapData>& bitmap);
    core::Ref<openfl::display::BitmapData> getSampler2D(const std::string& name) const;

    std::string toString() const override;

  private:
    void warnUnknown(const std::string& kind, const std::string& name) const;
    std::vector<std::pair<std::string, core::Ref<openfl::display::BitmapData>>> samplers_;
};

} // namespace flixel::addons::display
