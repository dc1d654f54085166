#include "platform/page_canvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kAdvanceEm = 0.602;  // the font's advance, in ems
constexpr double kAscentEm = 0.76;    // from the cell's top to the baseline

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

void DrawGlyph(cairo_t* cr, double x, double y, char32_t ch, const GlyphStyle& style) {
  if (ch == U' ' && !style.underline) return;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double height = style.heightPt;
  if (ch == U'▀' || ch == U'█' || ch == U'▄') {
    // The blocks fill their cell exactly, as the printer's dots do.
    const double top = ch == U'▄' ? y + height / 2 : y;
    cairo_rectangle(cr, x, top, style.widthPt, ch == U'█' ? height : height / 2);
    cairo_fill(cr);
  } else if (ch != U' ') {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, style.widthPt / kAdvanceEm, height);
    cairo_set_font_matrix(cr, &m);
    cairo_move_to(cr, x, y + height * kAscentEm);
    cairo_show_text(cr, Utf8(ch).c_str());
  }
  if (style.underline) {
    cairo_set_line_width(cr, height / 16);
    const double u = y + height * kAscentEm + height / 10;
    cairo_move_to(cr, x, u);
    cairo_line_to(cr, x + style.widthPt, u);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

int CairoResult(cairo_status_t status) {
  return status == CAIRO_STATUS_SUCCESS ? 0 : status == CAIRO_STATUS_WRITE_ERROR ? 29 : 100;
}

class PdfCanvas : public PageCanvas {
 public:
  explicit PdfCanvas(cairo_surface_t* surface) : surface_(surface), cr_(cairo_create(surface)) {}
  ~PdfCanvas() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void BeginPage(double w, double h) override { cairo_pdf_surface_set_size(surface_, w, h); }
  void Glyph(double x, double y, char32_t ch, const GlyphStyle& style) override {
    DrawGlyph(cr_, x, y, ch, style);
  }
  void EndPage() override { cairo_show_page(cr_); }
  int Finish() override {
    cairo_surface_finish(surface_);
    return CairoResult(cairo_surface_status(surface_));
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

class ImageCanvas : public PageCanvas {
 public:
  explicit ImageCanvas(double scale) : scale_(scale) {}
  ~ImageCanvas() override { Drop(); }
  void BeginPage(double w, double h) override {
    Drop();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(w * scale_)),
                                          int(std::ceil(h * scale_)));
    cr_ = cairo_create(surface_);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_scale(cr_, scale_, scale_);
  }
  void Glyph(double x, double y, char32_t ch, const GlyphStyle& style) override {
    if (cr_ != nullptr) DrawGlyph(cr_, x, y, ch, style);
  }
  void EndPage() override {
    if (surface_ != nullptr) cairo_surface_flush(surface_);
  }
  int Finish() override { return 0; }
  std::uint32_t Pixel(int x, int y) const override {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface_) ||
        y >= cairo_image_surface_get_height(surface_))
      return 0xFFFFFF;
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v & 0xFFFFFF;
  }

 private:
  void Drop() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
  }
  double scale_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace

std::unique_ptr<PageCanvas> OpenPdfCanvas(const std::string& utf8Path) {
  cairo_surface_t* surface = cairo_pdf_surface_create(utf8Path.c_str(), 595, 842);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_unique<PdfCanvas>(surface);
}

std::unique_ptr<PageCanvas> OpenImageCanvas(double pixelsPerPoint) {
  return std::make_unique<ImageCanvas>(pixelsPerPoint);
}

}  // namespace platform
