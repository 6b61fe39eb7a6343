// The font subset's character list: fixed ranges plus every character our sources use.
#include "charset.h"

#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace assetgen {
namespace {

// Both ends are included, and the set absorbs overlaps between ranges.
void add_range(std::set<char32_t>& out, char32_t first, char32_t last)
{
    for (char32_t c = first; c <= last; ++c)
        out.insert(c);
}

// GB 2312 level 1 is rows 16 to 55 (bytes B0A1 to D7F9); glibc's iconv maps them.
void add_gb2312_level1(std::set<char32_t>& out)
{
    // Naming the byte order keeps a byte order mark out of the output, so one character gives
    // exactly four bytes. Without this converter the function adds nothing.
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (int row = 0xB0; row <= 0xD7; ++row) {
        // Every row is tried over all 94 cells. Row D7 ends at F9, so its last five cells fail to
        // convert and are skipped below.
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            unsigned char outbuf[8] = {};
            char* in_ptr = in;
            char* out_ptr = reinterpret_cast<char*>(outbuf);
            size_t in_left = 2, out_left = sizeof outbuf;
            // Returns the converter to its initial state, so a pair that failed cannot affect the
            // next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1))
                continue;
            if (out_left != sizeof outbuf - 4)
                continue;
            // Joins the little-endian bytes: B0A1 converts to 4A 55 00 00, which becomes U+554A.
            // The top byte is widened first so that its shift does not run into the sign bit of an
            // int.
            char32_t c = outbuf[0] | (outbuf[1] << 8) | (outbuf[2] << 16) | (char32_t(outbuf[3]) << 24);
            out.insert(c);
        }
    }
    iconv_close(cd);
}

// Decodes UTF-8 leniently; malformed bytes are skipped.
void add_utf8_text(std::set<char32_t>& out, const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            ++i;
            continue;
        }
        // The mask drops the length bits. For E5 95 8A the length is 3 and the mask 0x0F, leaving
        // 5; the next two bytes add six bits each, giving 0x155 and then 0x554A.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // Leaves out control characters such as tabs and line ends.
        if (ok && c >= 0x20)
            out.insert(c);
        // After a broken sequence only one byte is skipped, since the byte that broke it may start
        // a valid character.
        i += ok ? len : 1;
    }
}

} // namespace

bool write_charset(const std::string& out_path, const std::string& source_dir)
{
    std::set<char32_t> chars;
    add_range(chars, 0x20, 0x7E);     // ASCII
    add_range(chars, 0xA0, 0xFF);     // Latin-1
    add_range(chars, 0x2000, 0x206F); // general punctuation
    add_range(chars, 0x2150, 0x218F); // number forms
    add_range(chars, 0x2190, 0x21FF); // arrows
    add_range(chars, 0x25A0, 0x25FF); // geometric shapes
    add_range(chars, 0x2713, 0x2718); // check marks
    add_range(chars, 0x3000, 0x303F); // CJK punctuation
    add_range(chars, 0xFF00, 0xFFEF); // half- and full-width forms
    chars.insert(0x00D7);
    add_gb2312_level1(chars);

    std::error_code ec;
    // With an error code the walk does not throw on a folder it cannot read; it ends, and what was
    // gathered so far is still written.
    for (auto it = std::filesystem::recursive_directory_iterator(source_dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        auto ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        add_utf8_text(chars, text);
    }

    std::FILE* f = std::fopen(out_path.c_str(), "w");
    if (!f)
        return false;
    // The set iterates in ascending order without duplicates, so the list comes out sorted.
    for (char32_t c : chars)
        std::fprintf(f, "U+%04X\n", static_cast<unsigned>(c));
    // Buffered output may only reach the disk here, so the result of closing counts as part of the
    // write.
    return std::fclose(f) == 0;
}

} // namespace assetgen
