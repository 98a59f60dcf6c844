/*
 * Turns one atlas's collected frames into two resources: a property list that says where each
 * frame lies, and an encoded texture container. write() packs the frames, builds the list from the
 * resulting positions and hands both files to the sink. Packing comes before any output, so an
 * atlas that doesn't fit leaves neither file and is reported through the sink.
 */
#include "AtlasWriter.h"

#include "engine/render/Image.h"

#include <cstdio>

namespace assetgen {

namespace {

// Works character by character from the source text, so the ampersands it adds are not escaped
// again. Quotes stay as they are because the results go between tags, not into attributes.
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::string pair(double a, double b)
{
    char buffer[64];
    // %g drops trailing zeros: 12 prints as 12 and a half-texel offset as 12.5.
    std::snprintf(buffer, sizeof buffer, "{%g,%g}", a, b);
    return buffer;
}

std::string rect(int x, int y, int w, int h)
{
    return "{" + pair(x, y) + "," + pair(w, h) + "}";
}

// The value goes in unescaped, so pass only text without markup characters, such as the number
// groups from pair() and rect().
void key(std::string& out, const std::string& k, const std::string& value)
{
    out += "\t\t\t<key>" + k + "</key>\n\t\t\t<string>" + value + "</string>\n";
}

} // namespace

std::string AtlasWriter::plistText(const PackedAtlas& atlas, const std::string& textureFile)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const PackedFrame& f : atlas.frames) {
        // The offset is from the untrimmed centre to the trimmed centre, y up.
        const double offsetX = f.trim.x + f.trim.width / 2.0 - f.sourceWidth / 2.0;
        // For a 100 x 80 source trimmed to 60 x 40 at (10, 0), the offset is {-10,20}: the visible
        // part sits left of and above the centre.
        const double offsetY = f.sourceHeight / 2.0 - (f.trim.y + f.trim.height / 2.0);
        out += "\t\t<key>" + escapeXml(f.name) + "</key>\n\t\t<dict>\n";
        // Width and height are the unrotated ones even for a turned frame; a reader has to swap
        // them when rotated is true.
        key(out, "frame", rect(f.rect.x, f.rect.y, f.rect.width, f.rect.height));
        key(out, "offset", pair(offsetX, offsetY));
        out += std::string("\t\t\t<key>rotated</key>\n\t\t\t<") + (f.rotated ? "true" : "false") + "/>\n";
        key(out, "sourceColorRect", rect(f.trim.x, f.trim.y, f.trim.width, f.trim.height));
        key(out, "sourceSize", pair(f.sourceWidth, f.sourceHeight));
        out += "\t\t</dict>\n";
    }
    out += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
           "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
           "\t\t<key>size</key>\n\t\t<string>" + pair(atlas.width, atlas.height) + "</string>\n"
           "\t\t<key>textureFileName</key>\n\t\t<string>" + escapeXml(textureFile) + "</string>\n"
           "\t</dict>\n</dict>\n</plist>\n";
    return out;
}

bool AtlasWriter::write(AssetSink& sink, const std::string& name, const std::vector<AtlasFrame>& frames,
                        const engine::TextureKey& key)
{
    // The inputs only point at the images in frames, which must stay in place until pack()
    // returns.
    std::vector<AtlasPacker::Input> inputs;
    inputs.reserve(frames.size());
    for (const AtlasFrame& frame : frames)
        inputs.push_back({frame.name, &frame.image});
    PackedAtlas atlas;
    if (!AtlasPacker::pack(inputs, kMaxSide, true, atlas)) {
        sink.fail("atlas " + name + ": " + std::to_string(frames.size()) + " frames do not fit into " +
                  std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
        return false;
    }
    const std::string textureName = name + ".pvr.ccz";
    const auto slash = textureName.find_last_of('/');
    // The list names the texture without its directory, since both files share one: cats/cat1
    // gives cat1.pvr.ccz.
    const std::string textureFile = slash == std::string::npos ? textureName : textureName.substr(slash + 1);
    const std::string plist = plistText(atlas, textureFile);
    sink.writeResource(name + ".plist", std::vector<std::uint8_t>(plist.begin(), plist.end()));
    engine::Image image(atlas.width, atlas.height, atlas.texture.toStraightRgba());
    sink.writeResource(textureName, engine::encodeTextureContainer(image, key));
    std::printf("assetgen: %s: %zu frames in %d x %d\n", name.c_str(), frames.size(), atlas.width, atlas.height);
    return true;
}

} // namespace assetgen
