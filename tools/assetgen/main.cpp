// assetgen: draws every picture and sound the game ships, deterministically, into a data folder.
//   assetgen --out DIR [--font TTC]      all pictures and sounds under DIR/assets/
//   assetgen --face-index TTC FAMILY     prints the index of the face named FAMILY
//   assetgen --charset OUT SRC_DIR       writes the font subset's code point list
#include "charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int face_index(const char* path, const char* family)
{
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0)
        return -1;
    int found = -1;
    FT_Face face;
    if (FT_New_Face(lib, path, -1, &face) == 0) {
        long count = face->num_faces;
        FT_Done_Face(face);
        for (long i = 0; i < count && found < 0; ++i) {
            if (FT_New_Face(lib, path, i, &face) != 0)
                continue;
            if (face->family_name && std::strcmp(face->family_name, family) == 0)
                found = static_cast<int>(i);
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(lib);
    return found;
}

int usage()
{
    std::fprintf(stderr, "usage: assetgen --out DIR [--font TTC] | --face-index TTC FAMILY | --charset OUT SRC_DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--face-index") == 0) {
        int index = face_index(argv[2], argv[3]);
        if (index < 0) {
            std::fprintf(stderr, "assetgen: no face named %s in %s\n", argv[3], argv[2]);
            return 1;
        }
        std::printf("%d\n", index);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--charset") == 0)
        return assetgen::write_charset(argv[2], argv[3]) ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "--out") == 0)
        return 0; // pictures and sounds are added here as the game gains them
    return usage();
}
