// FrameMemo: the exact comparison of two frames' draw lists.
#include "engine/draw/frame_memo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qm {
namespace {

// Four floats and a 32-bit colour fill exactly 20 bytes, so there is no padding whose stray
// contents could make equal vertices compare as different.
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 20, "vertices compare as bytes");

// Appends the value's raw bytes, so floats compare by bit pattern: 0.0 and -0.0 count as
// different. Callers pass single fields rather than whole structs, which keeps padding out of the
// description.
template <class T>
void put(std::vector<std::uint8_t>& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The length goes first so that neighbouring strings cannot run together: without it "ab" then "c"
// would give the same bytes as "a" then "bc".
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
    // The size checks come before memcmp so it cannot read past either vector, and a count of zero
    // skips it because an empty vector's data() may be null.
    return count <= a.size() && count == b.size() &&
           (count == 0 || std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0);
}

// How many of the first `count` elements of `a` equal the elements of `b` in the same places.
template <class T>
std::size_t equal_run(const std::vector<T>& a, std::size_t count, const std::vector<T>& b)
{
    count = std::min({count, a.size(), b.size()});
    // An unchanged frame is settled by this one block comparison; the walk below runs only to find
    // the first element that differs.
    if (count == 0 || std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0)
        return count;
    std::size_t n = 0;
    while (n < count && std::memcmp(&a[n], &b[n], sizeof(T)) == 0)
        ++n;
    return n;
}

// Writes both counts and values, and every value field whatever the uniform's type, so each
// uniform has the same layout after its name.
void put_pass(std::vector<std::uint8_t>& out, const ShaderPassData& pass)
{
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

} // namespace

// Flattens the first `commands` commands into `out`. When `ends` is given, it receives for each
// mark the byte offset where the description of the commands before that mark stops. Marks must be
// in ascending command order, since they are passed in a single sweep. Vertex and index contents
// are not included; callers compare those separately.
void FrameMemo::describe(const DrawList& list, std::uint64_t renderer_serial, std::size_t commands,
                         std::vector<std::uint8_t>& out, const std::vector<DrawMark>& marks,
                         std::vector<std::size_t>* ends) const
{
    out.clear();
    if (ends)
        ends->clear();
    put(out, renderer_serial);
    put(out, static_cast<std::int32_t>(list.width));
    put(out, static_cast<std::int32_t>(list.height));
    std::size_t next_mark = 0;
    auto reach_marks = [&](std::size_t i) {
        // Runs before command `i` is written, so a mark with 2 commands gets its offset at i = 2,
        // after commands 0 and 1. A mark with 0 commands gets 16, the size of the header (8 + 4 +
        // 4 bytes).
        for (; next_mark < marks.size() && marks[next_mark].commands <= i; ++next_mark)
            if (ends)
                ends->push_back(out.size());
    };
    for (std::size_t i = 0; i < commands && i < list.commands.size(); ++i) {
        reach_marks(i);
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
        // A pass is described where it is drawn, so the description of a list's first
        // commands is the start of the description of more of them.
        if (c.pass >= 0 && static_cast<std::size_t>(c.pass) < list.passes.size())
            put_pass(out, list.passes[static_cast<std::size_t>(c.pass)]);
    }
    // Marks that sit right after the last described command are not reached inside the loop and
    // get their offset here.
    reach_marks(commands);
}

// Compares the whole list with the remembered one and remembers this one if they differ; the first
// call returns false. The remembered buffers are shared with last_still_mark, so calling both on
// one memo makes each compare against what the other stored.
bool FrameMemo::same_as_last(const DrawList& list, std::uint64_t renderer_serial)
{
    describe(list, renderer_serial, list.commands.size(), scratch_);
    put(scratch_, static_cast<std::uint64_t>(list.passes.size()));
    put(scratch_, static_cast<std::int32_t>(list.target_count));
    put(scratch_, static_cast<std::int32_t>(list.screen_copy_count));
    bool same = has_last_ && equal(scratch_, scratch_.size(), description_) &&
                equal(list.vertices, list.vertices.size(), vertices_) &&
                equal(list.indices, list.indices.size(), indices_);
    if (!same) {
        // Swapping hands the old buffer to `scratch_`, whose capacity serves the next call.
        description_.swap(scratch_);
        vertices_ = list.vertices;
        indices_ = list.indices;
        has_last_ = true;
    }
    return same;
}

// Returns the index in `list.backdrops` of the last mark whose whole part matches the remembered
// frame, or nothing. Only what lies before the last mark is described and stored, so changes drawn
// after it have no effect.
std::optional<std::size_t> FrameMemo::last_still_mark(const DrawList& list, std::uint64_t renderer_serial)
{
    const std::vector<DrawMark>& marks = list.backdrops;
    if (marks.empty()) {
        // With no marks the memory is dropped, so the next marked frame has nothing to match and
        // returns no mark.
        forget();
        return std::nullopt;
    }
    const DrawMark& last = marks.back();
    const std::size_t vertex_count = std::min(last.vertices, list.vertices.size());
    const std::size_t index_count = std::min(last.indices, list.indices.size());
    describe(list, renderer_serial, last.commands, scratch_, marks, &scratch_ends_);
    // How far this list runs the same as the one remembered.
    std::size_t same_bytes = has_last_ ? equal_run(scratch_, scratch_.size(), description_) : 0;
    // One common run length per buffer is enough to judge every mark, because each mark covers a
    // prefix of the same buffers.
    std::size_t same_vertices = has_last_ ? equal_run(list.vertices, vertex_count, vertices_) : 0;
    std::size_t same_indices = has_last_ ? equal_run(list.indices, index_count, indices_) : 0;
    std::optional<std::size_t> still;
    for (std::size_t k = marks.size(); k-- > 0 && has_last_;) {
        const DrawMark& m = marks[k];
        // The mark must also have existed in the remembered frame with identical counts. Equal
        // marks share a command count and thus an offset, so finding the first of several
        // duplicates is enough.
        auto before = std::find(marks_.begin(), marks_.end(), m);
        if (before == marks_.end())
            continue;
        std::size_t end = scratch_ends_[k];
        // With marks ending at bytes 300 and 900 and 640 equal bytes, the later mark fails and the
        // earlier one holds, provided its vertices and indices also lie within their equal runs.
        if (mark_ends_[static_cast<std::size_t>(before - marks_.begin())] == end && end <= same_bytes &&
            m.vertices <= same_vertices && m.indices <= same_indices) {
            still = k;
            break;
        }
    }
    // The runs found above say whether the whole part up to the last mark is the same.
    bool whole = has_last_ && marks == marks_ && same_bytes == scratch_.size() &&
                 scratch_.size() == description_.size() && same_vertices == vertex_count &&
                 vertex_count == vertices_.size() && same_indices == index_count && index_count == indices_.size();
    // The sizes are compared as well, since a shorter description could match just the start of
    // the remembered one. Any difference replaces the memory, even when an earlier mark held
    // still, so the next call compares with this frame.
    if (!whole) {
        description_.swap(scratch_);
        mark_ends_.swap(scratch_ends_);
        marks_ = marks;
        vertices_.assign(list.vertices.begin(), list.vertices.begin() + static_cast<std::ptrdiff_t>(vertex_count));
        indices_.assign(list.indices.begin(), list.indices.begin() + static_cast<std::ptrdiff_t>(index_count));
        has_last_ = true;
    }
    return still;
}

void FrameMemo::forget()
{
    has_last_ = false;
    vertices_.clear();
    indices_.clear();
    description_.clear();
    marks_.clear();
    mark_ends_.clear();
}

} // namespace qm
