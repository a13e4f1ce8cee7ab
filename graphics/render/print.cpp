#include "graphics/render/print.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>

#include "graphics/render/export_work.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/kept_view.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/render/painter.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"
#include "runtime/long_work.hpp"

namespace rt {

namespace {

// Equal but for the letter case of ASCII letters.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

enum class Device { Eps, Tiff, Png, Svg, Clipboard };

Device device_of(std::string_view opt) {
    if (opt == "-depsc" || opt == "-depsc2" || opt == "-deps" || opt == "-deps2") return Device::Eps;
    if (opt == "-dtiff" || opt == "-dtif") return Device::Tiff;
    if (opt == "-dpng") return Device::Png;
    if (opt == "-dsvg") return Device::Svg;
    if (opt == "-dmeta") return Device::Clipboard;
    throw rt::Error("print: unknown option " + std::string(opt));
}

// What an export does, in the words of "There is not enough memory to ...".
const char* words_of(Device device) {
    switch (device) {
        case Device::Eps:
            return "save the picture as EPS";
        case Device::Tiff:
            return "save the picture as a TIFF image";
        case Device::Png:
            return "save the picture as PNG";
        case Device::Svg:
            return "save the picture as SVG";
        default:
            return "copy the picture";
    }
}

// What the status line says while the picture is drawn.
const char* progress_words(Device device) {
    switch (device) {
        case Device::Eps:
            return "Saving the picture as EPS";
        case Device::Tiff:
            return "Saving the picture as a TIFF image";
        case Device::Png:
            return "Saving the picture as PNG";
        case Device::Svg:
            return "Saving the picture as SVG";
        default:
            return "Copying the picture";
    }
}

std::string stopped_text(Device device) {
    if (device == Device::Clipboard) return "Copying the picture stopped; the clipboard is as it was.";
    return std::string(progress_words(device)) + " stopped; nothing was written.";
}

render::PictureWriter writer_of(Device device) {
    switch (device) {
        case Device::Eps:
            return render::write_eps;
        case Device::Tiff:
            return render::write_tiff;
        case Device::Png:
            return render::write_png;
        default:
            return render::write_svg;
    }
}

// The walks of the scene a picture takes after its measure.
int writer_passes(Device device) { return device == Device::Eps || device == Device::Svg ? 2 : 1; }

// The export as long work (render::ExportWork): once it has lasted a moment,
// the front end hears what runs and how far it has come, several times a
// second, which keeps the window painting; when the user asks to stop,
// rt::WorkStopped ends the export. The clipboard's passes are those of the
// PNG and the SVG.
render::ExportWork export_work(Handle figure, Device device) {
    const int passes = 1 + (device == Device::Clipboard ? 1 + writer_passes(Device::Svg) : writer_passes(device));
    return render::ExportWork(progress_words(device), stopped_text(device), render::drawing_size(figure), passes);
}

// The picture of the figure as laid out for it: a white page that holds
// the whole drawing with a margin, and the steps drawing it takes.
struct Picture {
    render::Scene scene;
    std::int64_t steps = 0;
};

// The scene is read while the window is laid out for the picture; the window
// is put back before the picture is measured and drawn, so that it shows its
// own view while a long export runs. Nothing here reports to the front end,
// so the window never paints its layout for the picture; and as the view is
// put back exactly, a window that only repaints what changed draws nothing
// anew for the export.
Picture picture_of(Handle figure, const ExportArrangement& arrange, render::ExportWork& work) {
    Picture p;
    {
        const render::KeptView kept(figure);
        if (arrange) arrange();
        render::SceneOptions so;
        so.white_background = true;
        so.children_on_demand = true;
        so.equal_at_own_size = true;
        p.scene = render::figure_scene(figure, so);
    }
    p.steps = render::fit_to_drawing(p.scene, kExportMargin, &work);
    return p;
}

// The clipboard's SVG is left out past this many markers (and other items):
// no program takes a picture of that size from the clipboard.
constexpr std::int64_t kClipboardSvgSteps = 250000;

bool ends_in(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() && same_letters(name.substr(name.size() - extension.size()), extension);
}

// Whether the file name ends in an extension of the format that `extension`
// names: any of a format's usual extensions counts.
bool ends_in_format(std::string_view name, std::string_view extension) {
    static constexpr std::string_view eps[] = {".eps", ".ps", ".epsi"};
    static constexpr std::string_view tiff[] = {".tif", ".tiff"};
    for (const std::span<const std::string_view> family :
         {std::span<const std::string_view>(eps), std::span<const std::string_view>(tiff)}) {
        if (std::none_of(family.begin(), family.end(), [&](std::string_view e) { return same_letters(e, extension); }))
            continue;
        return std::any_of(family.begin(), family.end(), [&](std::string_view e) { return ends_in(name, e); });
    }
    return ends_in(name, extension);
}

}  // namespace

void print_figure(Handle figure, const std::vector<std::string>& options, const ExportArrangement& arrange) {
    bool clipboard = false;
    for (const std::string& o : options) {
        if (o == "-noui") continue;
        if (o.empty() || o[0] != '-') throw rt::Error("print: files are written by print_to, not to a name");
        if (device_of(o) != Device::Clipboard) throw rt::Error("print: " + o + " writes a file, through print_to");
        clipboard = true;
    }
    if (!clipboard) throw rt::Error("print: no output device given");
    // Memory running out anywhere in the copy leaves as an rt::OutOfMemory
    // in its words, the window put back and the clipboard as it was.
    rt::doing(words_of(Device::Clipboard), [&] {
        render::ExportWork work = export_work(figure, Device::Clipboard);
        const Picture picture = picture_of(figure, arrange, work);
        const bool with_svg = picture.steps <= kClipboardSvgSteps;
        work.measured(picture.steps, 2 + (with_svg ? writer_passes(Device::Svg) : 0));
        render::StringSink png, svg;
        render::write_png(picture.scene, png, &work);
        if (with_svg) render::write_svg(picture.scene, svg, &work);
        frontend().set_clipboard(png.text, svg.text);
    });
}

void print_to(Handle figure, std::string_view device_option, FileWriter& out, const ExportArrangement& arrange) {
    const Device device = device_of(device_option);
    if (device == Device::Clipboard) throw rt::Error("print: the clipboard is not a file");
    rt::doing(words_of(device), [&] {
        render::ExportWork work = export_work(figure, device);
        const Picture picture = picture_of(figure, arrange, work);
        work.measured(picture.steps, 1 + writer_passes(device));
        render::FileSink sink(out);
        writer_of(device)(picture.scene, sink, &work);
    });
}

const char* export_words(std::string_view device) { return words_of(device_of(device)); }

std::string with_default_extension(const std::string& path, std::string_view extension) {
    const std::filesystem::path p(path);
    if (!p.has_filename() || ends_in_format(p.filename().string(), extension)) return path;
    return path + std::string(extension);
}

void render_png(Handle figure, const std::string& path, int width, int height) {
    render::SceneOptions so;
    so.width = width;
    so.height = height;
    so.white_background = true;
    so.children_on_demand = true;
    so.equal_at_own_size = true;
    render::write_png(render::figure_scene(figure, so), path);
}

}  // namespace rt
