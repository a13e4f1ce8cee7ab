#include "tps/tps_writers.hpp"

#include <string>
#include <vector>

#include "runtime/files.hpp"
#include "runtime/value.hpp"

namespace tps {

namespace {

struct Layout {
    const char* mode;
    const char* header;  // with k (and the blank text when it has %s)
    bool header_text;
    const char* landmark;  // repeated over x1 y1 ... xk yk
    const char* closing;
    const char* last_line;
};

// maketps writes its CR itself in binary mode; maketps2 writes LF in text
// mode, which puts CR LF in the file.
constexpr Layout reference_layout{reference_mode, "lm=%2.0d  \r", false, "%f %f \r", "curves=0 \r", "  \r"};
constexpr Layout sample_layout{sample_mode, "lm=%2.0d %s \n", true, "%f %f  \n", "curves=0 \n", "  \n"};

void write_tps(rt::FileWriter& f, const rt::Matrix& x, const Layout& layout) {
    const rt::Index k = x.cols() > 0 ? (x.cols() - 1) / 2 : 0;
    const rt::Value count(static_cast<double>(k));
    // The sample header's text: the first four characters of six blanks.
    const std::vector<rt::Value> header_values = layout.header_text
                                                     ? std::vector<rt::Value>{count, rt::Value(std::string(4, ' '))}
                                                     : std::vector<rt::Value>{count};
    for (rt::Index i = 0; i < x.rows(); ++i) {
        f.printf(layout.header, header_values);
        f.printf(layout.landmark, {rt::Value(rt::Matrix(x.row(i).leftCols(2 * k)))});
        f.printf(layout.closing, {});
    }
    f.printf(layout.last_line, {});
}

void write_tps(const std::filesystem::path& path, const rt::Matrix& x, const Layout& layout) {
    rt::FileWriter f = rt::FileWriter::open(path, layout.mode);
    write_tps(f, x, layout);
    f.commit();
}

}  // namespace

void write_reference(rt::FileWriter& out, const rt::Matrix& x) { write_tps(out, x, reference_layout); }

void maketps(const std::filesystem::path& path, const rt::Matrix& x) { write_tps(path, x, reference_layout); }

void write_sample(rt::FileWriter& out, const rt::Matrix& x) { write_tps(out, x, sample_layout); }

void maketps2(const std::filesystem::path& path, const rt::Matrix& x) { write_tps(path, x, sample_layout); }

}  // namespace tps
