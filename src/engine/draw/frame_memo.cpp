// FrameMemo: the exact comparison of two frames' draw lists.
#include "engine/draw/frame_memo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qm {
namespace {

static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 20, "vertices compare as bytes");

template <class T>
void put(std::vector<std::uint8_t>& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void put_string(std::vector<std::uint8_t>& out, const std::string& s)
{
    put(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A texture by what it shows: the texture itself (its id, never its address, which a later
// texture may reuse) and how often its contents changed, or the section or screen copy of
// this frame it names.
void put_texture(std::vector<std::uint8_t>& out, const TextureRef& ref)
{
    put(out, ref.texture ? ref.texture->id() : std::uint64_t{0});
    put(out, ref.texture ? ref.texture->generation() : std::uint64_t{0});
    put(out, static_cast<std::int32_t>(ref.target));
    put(out, static_cast<std::int32_t>(ref.screen_copy));
    put(out, static_cast<std::int32_t>(ref.width));
    put(out, static_cast<std::int32_t>(ref.height));
}

// The first `count` elements of `a` equal all of `b`.
template <class T>
bool equal(const std::vector<T>& a, std::size_t count, const std::vector<T>& b)
{
    return count <= a.size() && count == b.size() &&
           (count == 0 || std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0);
}

} // namespace

void FrameMemo::describe(const DrawList& list, std::uint64_t renderer_serial, const DrawMark& upto,
                         std::vector<std::uint8_t>& out) const
{
    out.clear();
    put(out, renderer_serial);
    put(out, static_cast<std::int32_t>(list.width));
    put(out, static_cast<std::int32_t>(list.height));
    put(out, static_cast<std::int32_t>(upto.targets));
    put(out, static_cast<std::int32_t>(upto.screen_copies));
    for (std::size_t i = 0; i < upto.commands && i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        put(out, static_cast<std::uint8_t>(c.kind));
        put(out, static_cast<std::uint8_t>(c.filter));
        put(out, static_cast<std::uint8_t>(c.wrap));
        put(out, static_cast<std::uint8_t>(c.clipped));
        put(out, static_cast<std::int32_t>(c.clip.x));
        put(out, static_cast<std::int32_t>(c.clip.y));
        put(out, static_cast<std::int32_t>(c.clip.w));
        put(out, static_cast<std::int32_t>(c.clip.h));
        put(out, c.first_index);
        put(out, c.index_count);
        put(out, static_cast<std::int32_t>(c.target));
        put(out, static_cast<std::int32_t>(c.width));
        put(out, static_cast<std::int32_t>(c.height));
        put(out, c.clear.r);
        put(out, c.clear.g);
        put(out, c.clear.b);
        put(out, c.clear.a);
        put(out, static_cast<std::int32_t>(c.screen_copy));
        put(out, static_cast<std::int32_t>(c.pass));
        put_texture(out, c.texture);
    }
    for (std::size_t i = 0; i < upto.passes && i < list.passes.size(); ++i) {
        const ShaderPassData& pass = list.passes[i];
        put_string(out, pass.shader);
        put_texture(out, pass.screen);
        put(out, static_cast<std::uint32_t>(pass.uniforms.size()));
        for (const ShaderUniform& u : pass.uniforms) {
            put_string(out, u.name);
            put(out, static_cast<std::uint8_t>(u.type));
            put(out, u.x);
            put(out, u.y);
            put(out, static_cast<std::int32_t>(u.i));
        }
    }
}

bool FrameMemo::same_as_last(const DrawList& list, std::uint64_t renderer_serial, const std::optional<DrawMark>& upto)
{
    DrawMark whole{list.commands.size(), list.passes.size(), list.vertices.size(),
                   list.indices.size(),  list.target_count,  list.screen_copy_count};
    const DrawMark& part = upto ? *upto : whole;
    std::size_t vertex_count = std::min(part.vertices, list.vertices.size());
    std::size_t index_count = std::min(part.indices, list.indices.size());
    describe(list, renderer_serial, part, scratch_);
    bool same = has_last_ && equal(scratch_, scratch_.size(), description_) &&
                equal(list.vertices, vertex_count, vertices_) && equal(list.indices, index_count, indices_);
    if (!same) {
        description_.swap(scratch_);
        vertices_.assign(list.vertices.begin(), list.vertices.begin() + static_cast<std::ptrdiff_t>(vertex_count));
        indices_.assign(list.indices.begin(), list.indices.begin() + static_cast<std::ptrdiff_t>(index_count));
        has_last_ = true;
    }
    return same;
}

void FrameMemo::forget()
{
    has_last_ = false;
    vertices_.clear();
    indices_.clear();
    description_.clear();
}

} // namespace qm
