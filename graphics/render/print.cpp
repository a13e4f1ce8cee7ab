#include "graphics/render/print.hpp"

#include <filesystem>

#include "runtime/error.hpp"
#include "runtime/frontend.hpp"
#include "graphics/render/figure_scene.hpp"
#include "graphics/render/outputs.hpp"

namespace rt {

namespace {

enum class Device { None, Eps, Tiff, Png, Svg, Clipboard };

Device device_of(std::string_view opt) {
    if (opt == "-depsc" || opt == "-depsc2" || opt == "-deps" || opt == "-deps2") return Device::Eps;
    if (opt == "-dtiff" || opt == "-dtif") return Device::Tiff;
    if (opt == "-dpng") return Device::Png;
    if (opt == "-dsvg") return Device::Svg;
    if (opt == "-dmeta") return Device::Clipboard;
    throw rt::Error("print: unknown option " + std::string(opt));
}

}  // namespace

bool print_figure(Handle figure, const std::vector<std::string>& options) {
    Device device = Device::None;
    std::string path;
    bool have_path = false;
    for (const std::string& o : options) {
        if (o == "-noui") continue;
        if (!o.empty() && o[0] == '-') {
            device = device_of(o);
        } else if (have_path) {
            throw rt::Error("print: more than one file name");
        } else {
            path = o;
            have_path = true;
        }
    }
    if (device == Device::None) throw rt::Error("print: no output device given");
    if (device != Device::Clipboard && (!have_path || path.empty())) throw rt::Error("print: no file name given");

    render::SceneOptions so;
    so.white_background = true;
    so.children_on_demand = true;
    render::Scene scene = render::figure_scene(figure, so);
    render::fit_to_drawing(scene, kExportMargin);
    if (device == Device::Clipboard) {
        frontend().set_clipboard(render::png_bytes(scene), render::svg_text(scene));
        return true;
    }
    try {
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
    } catch (const rt::Error& e) {
        frontend().msgbox(e.what(), "Export failed");
        return false;
    }
    return true;
}

bool print_figure(Handle figure, std::string_view device, const std::string& path) {
    std::vector<std::string> options{"-noui", std::string(device)};
    if (!path.empty()) options.push_back(path);
    return print_figure(figure, options);
}

std::string with_default_extension(const std::string& path, std::string_view extension) {
    const std::filesystem::path p(path);
    if (p.has_filename() && !p.filename().has_extension()) return path + std::string(extension);
    return path;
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
