#include "graphics/render/print.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>

#include "graphics/render/figure_scene.hpp"
#include "graphics/render/kept_view.hpp"
#include "graphics/render/outputs.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/frontend.hpp"

namespace rt {

namespace {

// Equal but for the letter case of ASCII letters.
bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

enum class Device { None, Eps, Tiff, Png, Svg, Clipboard };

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

void write_device(Device device, const render::Scene& scene, const std::string& path) {
    switch (device) {
        case Device::Eps:
            render::write_eps(scene, path);
            break;
        case Device::Tiff:
            render::write_tiff(scene, path);
            break;
        case Device::Png:
            render::write_png(scene, path);
            break;
        default:
            render::write_svg(scene, path);
            break;
    }
}

// The figure on a white page that holds the whole drawing with a margin.
render::Scene export_scene(Handle figure) {
    render::SceneOptions so;
    so.white_background = true;
    so.children_on_demand = true;
    render::Scene scene = render::figure_scene(figure, so);
    render::fit_to_drawing(scene, kExportMargin);
    return scene;
}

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

bool print_figure(Handle figure, const std::vector<std::string>& options, const ExportArrangement& arrange) {
    Device device = Device::None;
    // Read in place, so that everything the export allocates is in its words.
    const std::string* file = nullptr;
    for (const std::string& o : options) {
        if (o == "-noui") continue;
        if (!o.empty() && o[0] == '-') {
            device = device_of(o);
        } else if (file) {
            throw rt::Error("print: more than one file name");
        } else {
            file = &o;
        }
    }
    if (device == Device::None) throw rt::Error("print: no output device given");
    if (device != Device::Clipboard && (!file || file->empty())) throw rt::Error("print: no file name given");
    static const std::string none;
    const std::string& path = file ? *file : none;

    // Memory running out anywhere in the export leaves as an rt::OutOfMemory
    // in its words, the window put back and the old file kept.
    return rt::doing(words_of(device), [&] {
        std::string png, svg, failure;
        bool written = true;
        {
            const render::KeptView kept(figure);
            if (arrange) arrange();
            if (device == Device::Clipboard) {
                const render::Scene scene = export_scene(figure);
                png = render::png_bytes(scene);
                svg = render::svg_text(scene);
            } else {
                try {
                    write_device(device, export_scene(figure), path);
                } catch (const render::CannotWrite& e) {
                    // Writing failed (a full disk, a file-size limit): the
                    // writers never replace the old file with a part, and say why.
                    written = false;
                    failure = e.text();
                } catch (const rt::Error& e) {
                    written = false;
                    failure = render::cannot_write_text(path, e.text());
                }
            }
        }
        if (device == Device::Clipboard) frontend().set_clipboard(png, svg);
        if (!written) frontend().msgbox(failure, "Export failed");
        return written;
    });
}

void print_to(Handle figure, std::string_view device_option, File& out, const ExportArrangement& arrange) {
    const Device device = device_of(device_option);
    if (device == Device::Clipboard) throw rt::Error("print: the clipboard is not a file");
    rt::doing(words_of(device), [&] {
        std::string bytes;
        {
            const render::KeptView kept(figure);
            if (arrange) arrange();
            const render::Scene scene = export_scene(figure);
            switch (device) {
                case Device::Eps:
                    bytes = render::eps_bytes(scene);
                    break;
                case Device::Tiff:
                    bytes = render::tiff_bytes(scene);
                    break;
                case Device::Png:
                    bytes = render::png_bytes(scene);
                    break;
                default:
                    bytes = render::svg_text(scene);
                    break;
            }
        }
        out.write(bytes);
    });
}

const char* export_words(std::string_view device) { return words_of(device_of(device)); }

bool print_figure(Handle figure, std::string_view device, const std::string& path) {
    return rt::doing(export_words(device), [&] {
        std::vector<std::string> options{"-noui", std::string(device)};
        if (!path.empty()) options.push_back(path);
        return print_figure(figure, options);
    });
}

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
    render::write_png(render::figure_scene(figure, so), path);
}

}  // namespace rt
