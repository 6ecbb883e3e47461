// skin-art OUTPUT.cpp [PNG-DIRECTORY]
// Draws every skin picture and writes them, PNG-encoded, as the Skin library's resource table.
// With a directory, each picture is also written there as <resource>-<name>.png to look at.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Artwork.h"
#include "plat/Png.h"

namespace {

// Builds the whole source text in memory first, so a picture that fails to encode leaves the
// output file untouched. Resource numbers become part of the array names, so they must be unique
// and not negative.
bool writeSource(const std::string& path, const std::vector<Artwork>& art) {
    std::ostringstream out;
    out << "// Written by the skin-art tool at build time.\n#include \"SkinResources.h\"\n\nnamespace {\n";
    for (const Artwork& a : art) {
        const plat::PngEncoded png = plat::encodePng(a.picture);
        if (!png.ok()) {
            std::fprintf(stderr, "skin-art: %s: %s\n", a.name.c_str(), png.error.c_str());
            return false;
        }
        out << "\n// " << a.name << ", " << a.picture.width << "x" << a.picture.height << "\n";
        out << "const uint8_t kPicture" << a.resourceId << "[] = {";
        for (size_t i = 0; i < png.bytes.size(); ++i) {
            // The cast makes the stream print a number; a uint8_t would come out as a character. A
            // new line starts after 24 values.
            out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(png.bytes[i]) << ",";
        }
        out << "\n};\n";
    }
    out << "\n} // namespace\n\nconst ResourceEntry kSkinResources[] = {\n";
    for (const Artwork& a : art) {
        // The arrays stand earlier in the same generated source, which lets sizeof give their byte
        // lengths.
        out << "    {\"PNG\", " << a.resourceId << ", kPicture" << a.resourceId << ", sizeof kPicture" << a.resourceId << "},\n";
    }
    out << "};\nconst size_t kSkinResourceCount = " << art.size() << ";\n";
    std::ofstream file(path, std::ios::trunc);
    file << out.str();
    // The stream keeps its failure state, so this one check also covers a failed open or write.
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: skin-art OUTPUT.cpp [PNG-DIRECTORY]\n");
        return 2;
    }
    const std::vector<Artwork> art = drawSkin();
    if (!writeSource(argv[1], art)) {
        std::fprintf(stderr, "skin-art: cannot write %s\n", argv[1]);
        return 1;
    }
    // The source file is already complete here, so a failure while writing these pictures returns
    // 1 but leaves it in place.
    if (argc == 3) {
        for (const Artwork& a : art) {
            const std::string file = std::string(argv[2]) + "/" + std::to_string(a.resourceId) + "-" + a.name + ".png";
            const std::string error = plat::writePngFile(file, a.picture);
            if (!error.empty()) {
                std::fprintf(stderr, "skin-art: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
