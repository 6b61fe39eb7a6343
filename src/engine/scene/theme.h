// Theme: a flat table of looks, keyed by (widget type, item name): fonts, font sizes,
// colours, style boxes and plain numbers. A control looks an item up in its own overrides,
// then in the themes of itself and its ancestors (nearest first), for its type and then for
// the type "" (every widget), and finally in the theme's defaults.
#pragma once

#include "engine/geom/color.h"
#include "engine/scene/style_box.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qm {

class Font;

class Theme {
public:
    using Key = std::pair<std::string, std::string>; // (type, name)

    // The caption of a control that cannot be used, when no theme names "font_disabled_color":
    // a dim grey that reads as unavailable on dark and mid-tone ground alike, never the
    // control's normal caption colour.
    static constexpr Color DISABLED_CAPTION{0.62f, 0.64f, 0.64f, 0.42f};

    void set_default_font(std::shared_ptr<Font> font) { default_font_ = std::move(font); }
    const std::shared_ptr<Font>& default_font() const { return default_font_; }
    void set_default_font_size(float size) { default_font_size_ = size; }
    std::optional<float> default_font_size() const { return default_font_size_; }

    void set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> font)
    {
        fonts_[{type, name}] = std::move(font);
    }
    void set_font_size(const std::string& type, const std::string& name, float size) { sizes_[{type, name}] = size; }
    void set_color(const std::string& type, const std::string& name, Color color) { colors_[{type, name}] = color; }
    void set_style(const std::string& type, const std::string& name, StyleBox box) { styles_[{type, name}] = box; }
    void set_constant(const std::string& type, const std::string& name, float value)
    {
        constants_[{type, name}] = value;
    }

    // Exact lookups (no fallback to type "").
    std::shared_ptr<Font> font(const std::string& type, const std::string& name) const
    {
        auto it = fonts_.find({type, name});
        return it == fonts_.end() ? nullptr : it->second;
    }
    std::optional<float> font_size(const std::string& type, const std::string& name) const
    {
        return find(sizes_, type, name);
    }
    std::optional<Color> color(const std::string& type, const std::string& name) const
    {
        return find(colors_, type, name);
    }
    std::optional<StyleBox> style(const std::string& type, const std::string& name) const
    {
        return find(styles_, type, name);
    }
    std::optional<float> constant(const std::string& type, const std::string& name) const
    {
        return find(constants_, type, name);
    }

private:
    template <class M>
    static std::optional<typename M::mapped_type> find(const M& m, const std::string& type, const std::string& name)
    {
        auto it = m.find({type, name});
        if (it == m.end())
            return std::nullopt;
        return it->second;
    }

    std::shared_ptr<Font> default_font_;
    std::optional<float> default_font_size_;
    std::map<Key, std::shared_ptr<Font>> fonts_;
    std::map<Key, float> sizes_;
    std::map<Key, Color> colors_;
    std::map<Key, StyleBox> styles_;
    std::map<Key, float> constants_;
};

} // namespace qm
