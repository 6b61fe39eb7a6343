// assetgen: draws every picture and sound the game ships, deterministically, into a data folder.
//   assetgen --out DIR --font OTF        all pictures and sounds under DIR/assets/ (OTF sets the logos' text)
//   assetgen --face-index TTC FAMILY     prints the index of the face named FAMILY
//   assetgen --charset OUT SRC_DIR       writes the font subset's code point list
#include "art.h"
#include "charset.h"
#include "file_writers.h"
#include "glyph_writer.h"
#include "logo_art.h"
#include "sound_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using assetgen::GlyphWriter;
using assetgen::PixelCanvas;

// Runs one of three jobs chosen by the leading arguments: looking up a face in a font collection,
// writing a character list, or producing the pictures and then the sounds. Results go to the exit
// code, with 0 for success, 1 for a failed job and 2 for arguments that match no form. The lookup
// here returns the first face whose family name matches exactly, or -1 when FreeType won't start,
// the file won't open or no name fits.
int face_index(const char* path, const char* family)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0)
        return -1;
    int found = -1;
    FT_Face face;
    // A face index of -1 asks FreeType only how many faces the file holds. That handle is released
    // before the loop reuses the variable.
    if (FT_New_Face(lib, path, -1, &face) == 0) {
        long count = face->num_faces;
        FT_Done_Face(face);
        for (long i = 0; i < count && found < 0; ++i) {
            if (FT_New_Face(lib, path, i, &face) != 0)
                continue;
            // A face may carry no family name, so the pointer is tested before the comparison,
            // which is case-sensitive.
            if (face->family_name && std::strcmp(face->family_name, family) == 0)
                found = static_cast<int>(i);
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(lib);
    return found;
}

// Every picture, or false at the first one that cannot be made or written.
bool write_pictures(const std::string& out, const std::string& font_path)
{
    GlyphWriter font(font_path);
    if (!font.ok())
        return false;
    std::optional<PixelCanvas> studio = assetgen::paint_studio_logo(font);
    std::optional<PixelCanvas> game = assetgen::paint_game_logo(font);
    // Both logos are checked before the table below dereferences them, and before any picture is
    // written.
    if (!studio || !game) {
        std::fprintf(stderr, "assetgen: the logos cannot be set in %s\n", font_path.c_str());
        return false;
    }
    const std::string native = out + "/assets/art/native/";
    // Building this table paints all the remaining pictures, so everything is held in memory
    // before the first write.
    const struct {
        std::string path;
        PixelCanvas picture;
    } pictures[] = {
        {out + "/assets/branding/velunder.png", *studio},
        {out + "/assets/branding/quillmarrow.png", *game},
        {native + "room.png", assetgen::paint_room()},
        {native + "memory.png", assetgen::paint_memory(false)},
        {native + "bench.png", assetgen::paint_bench()},
        {native + "archive-photo.png", assetgen::paint_archive_photo()},
        {native + "door-body.png", assetgen::paint_door_body()},
        {native + "door-timber.png", assetgen::paint_door_timber()},
        {native + "parcel-paper.png", assetgen::paint_parcel_paper()},
        {native + "bell-free.png", assetgen::paint_bell(false)},
        {native + "bell-tied.png", assetgen::paint_bell(true)},
        {native + "ledger-stand.png", assetgen::paint_ledger_stand()},
        {out + "/assets/art/memory.png", assetgen::paint_keepsake_photo()},
    };
    // Writing stops at the first failure, and files already written stay on disk.
    for (const auto& p : pictures)
        if (!assetgen::write_png(p.path, p.picture))
            return false;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: assetgen --out DIR --font OTF | --face-index TTC FAMILY | --charset OUT SRC_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first so that argv[2] and argv[3] exist when they are read. Extra
    // arguments are ignored.
    if (argc >= 4 && std::strcmp(argv[1], "--face-index") == 0) {
        int index = face_index(argv[2], argv[3]);
        if (index < 0) {
            std::fprintf(stderr, "assetgen: no face named %s in %s\n", argv[3], argv[2]);
            return 1;
        }
        // Only the number goes to standard output, while messages go to standard error, so a
        // script can capture the index directly.
        std::printf("%d\n", index);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--charset") == 0)
        return assetgen::write_charset(argv[2], argv[3]) ? 0 : 1;
    // The order is fixed: giving --font before --out falls through to the usage text.
    if (argc >= 5 && std::strcmp(argv[1], "--out") == 0 && std::strcmp(argv[3], "--font") == 0) {
        if (!write_pictures(argv[2], argv[4])) {
            std::fprintf(stderr, "assetgen: FAILED, the game's pictures in %s are incomplete\n", argv[2]);
            return 1;
        }
        // Sounds are attempted only after every picture has been written.
        if (!assetgen::write_sounds(argv[2])) {
            std::fprintf(stderr, "assetgen: FAILED, the game's sounds in %s are incomplete\n", argv[2]);
            return 1;
        }
        return 0;
    }
    return usage();
}
