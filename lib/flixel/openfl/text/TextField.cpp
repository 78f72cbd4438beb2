/*
 * Draws text as one textured quad, with an FlxText label as its rasteriser. Setters store their
 * value and set dirty_; sync() passes everything to the label the next time a size is read or the
 * field is drawn. For an auto-sized field sync() also refits the box and may move x, so even a
 * const size getter can shift the field.
 */
#include "flixel/openfl/text/TextField.hpp"

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxColor.hpp"
#include "platform/graphics/Renderer.hpp"

#include <algorithm>

namespace openfl::text {

TextField::TextField()
    : format_(core::make<TextFormat>("_sans", 12, 0x000000)), label_(core::make<flixel::text::FlxText>()) {}

TextField::~TextField() = default;

void TextField::set_text(const std::string& text) {
    // Unchanged text leaves the field clean, so setting the same string each frame causes no new
    // raster.
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
}

void TextField::set_textColor(std::uint32_t rgb) {
    // Only the low 24 bits are kept and sync() adds full alpha, so 0x80FF0000 is drawn as opaque
    // red.
    format_->color = rgb & 0xFFFFFFu;
    dirty_ = true;
}

core::Ref<TextFormat> TextField::get_defaultTextFormat() const {
    return core::make<TextFormat>(format_->font, format_->size, format_->color);
}

void TextField::set_defaultTextFormat(const core::Ref<TextFormat>& format) {
    if (!format) return;
    // Copied, because a later edit of the caller's object would change the look without setting
    // dirty_.
    format_ = core::make<TextFormat>(format->font, format->size, format->color);
    dirty_ = true;
}

void TextField::set_autoSize(TextFieldAutoSize mode) {
    autoSize_ = mode;
    dirty_ = true;
}

double TextField::get_width() const {
    sync();
    return width_;
}

void TextField::set_width(double w) {
    // A negative width becomes 0, and renderSelf() then draws nothing. In the auto-size modes the
    // next sync() replaces the value.
    width_ = std::max(0.0, w);
    dirty_ = true;
}

double TextField::get_height() const {
    sync();
    return height_;
}

void TextField::set_height(double h) {
    height_ = std::max(0.0, h);
    dirty_ = true;
}

double TextField::textWidth() const {
    sync();
    return label_ ? label_->textWidth() : 0;
}

double TextField::textHeight() const {
    sync();
    return label_ ? label_->textHeight() : 0;
}

void TextField::sync() const {
    if (!dirty_ || !label_) return;
    dirty_ = false;
    label_->set_font(format_->font);
    // Sizes below 1 are raised for the label only; the format keeps what was set.
    label_->set_size(std::max(1, format_->size));
    label_->set_color(flixel::util::FlxColor(0xFF000000u | format_->color));
    label_->set_text(text_);
    // Must come before the frame size is read below, so that the box is fitted to the new text.
    label_->regenGraphic();
    if (autoSize_ == TextFieldAutoSize::NONE) return;
    const double oldWidth = width_;
    width_ = label_->frameWidth;
    height_ = label_->frameHeight;
    // The fitted box grows away from the anchored edge.
    auto& self = const_cast<TextField&>(*this);
    // Growing from 100 to 140 moves x left by 20 for CENTER and by 40 for RIGHT; LEFT needs no
    // move. A shrinking box gives a negative difference and moves x to the right.
    if (autoSize_ == TextFieldAutoSize::CENTER) self.x -= (width_ - oldWidth) / 2;
    if (autoSize_ == TextFieldAutoSize::RIGHT) self.x -= width_ - oldWidth;
}

void TextField::renderSelf(platform::Renderer& renderer, const Transform& transform) {
    sync();
    if (!label_ || text_.empty()) return;
    label_->regenGraphic();
    auto graphic = label_->get_graphic();
    const platform::Texture* texture = graphic ? graphic->texture() : nullptr;
    const double fw = label_->frameWidth, fh = label_->frameHeight;
    if (!texture || fw <= 0 || fh <= 0) return;
    // A fixed box shows only its part of the text.
    const double w = std::min(fw, width_), h = std::min(fh, height_);
    if (w <= 0 || h <= 0) return;
    // A 200 px wide raster in a 50 px box gives u = 0.25, so the text is cropped and not squeezed.
    // A box larger than the raster gives 1, and the text keeps its size.
    const float u = static_cast<float>(w / fw), v = static_cast<float>(h / fh);
    platform::QuadVertex q[4];
    // Corners go top left, top right, bottom right, bottom left; the texture coordinates below
    // must keep the same order.
    transform.apply(0, 0, q[0].x, q[0].y);
    transform.apply(w, 0, q[1].x, q[1].y);
    transform.apply(w, h, q[2].x, q[2].y);
    transform.apply(0, h, q[3].x, q[3].y);
    q[0].u = 0, q[0].v = 0;
    q[1].u = u, q[1].v = 0;
    q[2].u = u, q[2].v = v;
    q[3].u = 0, q[3].v = v;
    const float mult[4] = {1, 1, 1, 1};
    const float offset[4] = {0, 0, 0, 0};
    renderer.drawQuad(texture, q, mult, offset, static_cast<float>(transform.alpha));
}

void TextField::destroy() {
    // With the label gone, sync() and renderSelf() return early and the text sizes read as 0. The
    // null test also lets this part run twice.
    if (label_) {
        label_->destroy();
        label_ = nullptr;
    }
    DisplayObject::destroy();
}

} // namespace openfl::text

using openfl::text::TextField;

REFLECT(TextField, "openfl.text.TextField", openfl::display::DisplayObject)
    .ctor<>()
    .field("selectable", &TextField::selectable)
    .field("mouseEnabled", &TextField::mouseEnabled)
    .field("multiline", &TextField::multiline)
    .property("text", &TextField::get_text,
              [](TextField& t, core::Value v) { t.set_text(v.isNull() ? "" : v.toString()); })
    .property("textColor", [](TextField& t) { return int(t.get_textColor()); },
              [](TextField& t, flixel::util::FlxColor c) { t.set_textColor(c.argb()); })
    .property("defaultTextFormat", &TextField::get_defaultTextFormat, &TextField::set_defaultTextFormat)
    .property("autoSize", &TextField::get_autoSize, &TextField::set_autoSize)
    .property("width", &TextField::get_width, &TextField::set_width)
    .property("height", &TextField::get_height, &TextField::set_height)
    .property("textWidth", &TextField::textWidth)
    .property("textHeight", &TextField::textHeight);
