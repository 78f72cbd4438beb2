/*
 * Gives callers one text interface with two backends: a string held in the object, or the desktop
 * clipboard.
 */
#pragma once
#include <string>

namespace platform {

class Clipboard {
  public:
    // Virtual, so deleting through a Clipboard pointer runs the implementation's destructor.
    virtual ~Clipboard() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

class MemoryClipboard : public Clipboard {
  public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

// The desktop clipboard through SDL (needs the video subsystem).
class SDLClipboard : public Clipboard {
  public:
    std::string text() const override;
    void setText(const std::string& text) override;
};

} // namespace platform
