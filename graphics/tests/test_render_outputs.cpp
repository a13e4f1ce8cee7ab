// The file formats of the renderer, read back: EPS header and bounding box,
// TIFF layout with libtiff, PNG size, SVG, and refusals of unwritable paths.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/render/outputs.hpp"
#include "graphics/tests/test_support.hpp"
#include "runtime/error.hpp"

namespace rr = rt::render;
namespace fs = std::filesystem;

namespace {

using rt_test::read_file;

// Each folder is named after the test and the process id, so test processes running at the same
// time never share one; create_directories does nothing if it already exists.
fs::path temp_folder(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("shapes_render_" + name + "_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// 400 x 300 canvas, white, one red filled square marker at the centre of
// axes filling the canvas (limits [0 2 0 2] -> data (1, 1) at (200, 150)).
struct SmallScene {
    // The one data value, 1, used for both the x and the y of the marker.
    const double one[1] = {1.0};
    rr::Scene scene = rt_test::canvas_scene(400, 300);
    SmallScene() {
        scene.axes[0].items.push_back(
            rt_test::marker_at(one, one, rr::Marker::Square, {1, 0, 0}, rr::Rgb{1, 0, 0}, 20));
    }
};

// The picture's bytes as the writer makes them.
std::string bytes_of(const rr::Scene& scene, rr::PictureWriter write) {
    // Renders into an in-memory sink, so the bytes can be checked without touching the disk.
    rr::StringSink out;
    write(scene, out, nullptr);
    return out.text;
}

using Writer = std::function<void(const rr::Scene&, const std::string&)>;
using FileWriter = void (*)(const rr::Scene&, const std::string&);

std::vector<std::pair<const char*, Writer>> file_writers() {
    // The casts pick the overloads that take a path, because write_png and write_svg are also
    // passed to bytes_of as PictureWriter.
    return {{"eps", static_cast<FileWriter>(rr::write_eps)},
            {"tiff", static_cast<FileWriter>(rr::write_tiff)},
            {"png", static_cast<FileWriter>(rr::write_png)},
            {"svg", static_cast<FileWriter>(rr::write_svg)}};
}

}  // namespace

TEST(RenderOutputs, EpsHasTheHeaderAndTheCanvasAsBoundingBox) {
    SmallScene s;
    const fs::path p = temp_folder("eps") / "figure";  // no extension: used as given
    rr::write_eps(s.scene, p.string());
    const std::string eps = read_file(p);
    // rfind from position 0 is 0 only when the text begins with the header.
    ASSERT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // 400 x 300 pixels at 96 per inch are 300 x 225 points.
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 300 225"), std::string::npos);
    // Vector output: the red marker is a path in red, not an embedded image.
    const std::string body = eps.substr(eps.find("%%EndProlog"));
    EXPECT_EQ(body.find("image"), std::string::npos);
    EXPECT_NE(body.find("1 0 0 setrgbcolor fill"), std::string::npos);
    fs::remove_all(p.parent_path());
}

TEST(RenderOutputs, TiffIsEightBitRgbInOneStrip) {
    SmallScene s;
    const fs::path p = temp_folder("tiff") / "figure.tif";
    rr::write_tiff(s.scene, p.string());
    // On failure TIFFOpen gives null, and the ASSERT stops the test before any TIFFGetField.
    TIFF* tif = TIFFOpen(p.string().c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint32_t w = 0, h = 0;
    std::uint16_t spp = 0, bps = 0, photometric = 0, planar = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The Defaulted call gives the TIFF default, contiguous, when the file leaves the tag out.
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    EXPECT_EQ(w, 400u);
    EXPECT_EQ(h, 300u);
    EXPECT_EQ(spp, 3);
    EXPECT_EQ(bps, 8);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(TIFFNumberOfStrips(tif), 1u);

    // One strip holds the whole picture: 400 * 300 * 3 = 360000 bytes.
    std::vector<unsigned char> strip(TIFFStripSize(tif));
    ASSERT_EQ(TIFFReadEncodedStrip(tif, 0, strip.data(), tmsize_t(strip.size())), tmsize_t(strip.size()));
    auto rgb = [&](int x, int y) {
        // Rows one after another, three bytes a pixel: (200, 150) starts at (150 * 400 + 200) * 3
        // = 180600.
        const unsigned char* q = &strip[(std::size_t(y) * w + x) * 3];
        return std::vector<int>{q[0], q[1], q[2]};
    };
    EXPECT_EQ(rgb(200, 150), (std::vector<int>{255, 0, 0}));    // the marker
    EXPECT_EQ(rgb(10, 10), (std::vector<int>{255, 255, 255}));  // white canvas
    TIFFClose(tif);
    fs::remove_all(p.parent_path());
}

TEST(RenderOutputs, PngHasTheCanvasSize) {
    SmallScene s;
    const std::string png = bytes_of(s.scene, rr::write_png);
    // 8 signature bytes, a 4-byte chunk length, "IHDR", then width and height of 4 bytes each make
    // 24.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](std::size_t at) {
        // Big-endian, as PNG stores its numbers; width sits at byte 16 and height at byte 20.
        return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 400u);
    EXPECT_EQ(be32(20), 300u);

    const fs::path p = temp_folder("png") / "figure.png";
    rr::write_png(s.scene, p.string());
    // The file holds exactly the bytes the sink got.
    EXPECT_EQ(read_file(p), png);
    fs::remove_all(p.parent_path());
}

TEST(RenderOutputs, SvgIsAnSvgDocumentOfTheCanvas) {
    SmallScene s;
    const std::string svg = bytes_of(s.scene, rr::write_svg);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // 400 px at 96 per inch are 400 * 72 / 96 = 300 pt, and 300 px are 225 pt.
    EXPECT_NE(svg.find("width=\"300pt\""), std::string::npos);
    EXPECT_NE(svg.find("height=\"225pt\""), std::string::npos);
}

TEST(RenderOutputs, UnwritablePathsAreRefusedNamingTheFile) {
    SmallScene s;
    const fs::path dir = temp_folder("refuse");
    // Two paths that cannot be written: one whose parent folder does not exist, and one that is an
    // existing folder.
    const std::string missing = (dir / "no_such_folder" / "figure").string();
    const std::string folder = dir.string();  // a folder is not a file
    const std::vector<std::pair<const char*, Writer>> writers = file_writers();
    for (const auto& [name, write] : writers) {
        for (const std::string& path : {missing, folder}) {
            SCOPED_TRACE(std::string(name) + " " + path);
            try {
                write(s.scene, path);
                ADD_FAILURE() << "no error";
            } catch (const rt::Error& e) {
                // The message has to name the path that was refused.
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
    }
    fs::remove_all(dir);
}

TEST(RenderOutputs, ScreenImageIsPremultipliedArgb) {
    SmallScene s;
    const rr::Image img = rr::render_image(s.scene);
    ASSERT_EQ(img.width, 400);
    ASSERT_EQ(img.height, 300);
    // Full alpha in the top byte with red 0xff, so premultiplying leaves the colour as it is.
    EXPECT_EQ(img.at(200, 150), 0xffff0000u);
    // No background requested: transparent outside the marker.
    s.scene.background.reset();
    // With no background the alpha byte away from the marker is 0.
    EXPECT_EQ(rr::render_image(s.scene).at(10, 10) >> 24, 0u);
}

// An export that fails part way (a full disk) keeps the old image whole; the
// EPS file fails where its page goes through a temporary file first.
TEST(RenderOutputs, AFailedExportLeavesTheOldFile) {
    SmallScene s;
    const fs::path dir = temp_folder("full");
    const fs::path p = dir / "figure";
    const std::vector<std::pair<const char*, Writer>> writers = file_writers();
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        {
            // The stream is closed at the end of this block, so "old image" is on disk before the
            // writer runs.
            std::ofstream old(p, std::ios::binary | std::ios::trunc);
            old << "old image";
        }
        try {
            // The limit object exists only inside the try block, so it is destroyed before
            // read_file checks the old content.
            rt_test::FileSizeLimit full(64);
            write(s.scene, p.string());
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Could not write the file " + p.string() + " (the file is larger than this system allows)");
        }
        EXPECT_EQ(read_file(p), "old image");
        // Apart from "figure", nothing is left in the folder, so no temporary file remains after
        // the failure.
        EXPECT_TRUE(rt_test::other_files(dir, {"figure"}).empty());
    }
    fs::remove_all(dir);
}
