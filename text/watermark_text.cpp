/*
 * Paints a watermark's text with Qt and returns it as bitmap bytes, either on a fixed white canvas
 * or cut to the covered pixels with alpha. Both paths return empty bytes without a
 * QGuiApplication, register the substitutes for Chinese face names before building the font, paint
 * into a QImage and copy its rows into a Bitmap in blue, green, red order. Qt keeps font
 * substitutions for the whole process, so they are registered once or under a lock.
 */
#include "text/watermark_text.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <mutex>

#include "imaging/pixels/bitmap.h"

namespace vantrel::text {
namespace {

constexpr const char* kSongNames[] = {"宋体", "新宋体", "SimSun", "NSimSun"};
constexpr const char* kHeiNames[] = {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"};

// Expects a positive pointSize, which both callers check first; 10 pt gives 13.33 and so 13
// pixels.
QFont fontFor(const WatermarkText& watermark) {
  const QString family = QString::fromStdString(watermark.fontName);
  {
    // Chinese characters a face lacks come from a Simplified Chinese face,
    // not from whichever one the locale prefers.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // A name that already has a substitute keeps it: "宋体" has the Serif face from
    // MapChineseFaceNames, which must therefore run first, or the Sans face would head its list.
    // The lock makes the check and the insertion one step.
    if (QFont::substitutes(family).isEmpty()) QFont::insertSubstitution(family, QStringLiteral("Noto Sans CJK SC"));
  }
  QFont font(family);
  // Points at 96 dots per inch, rounded as Windows does: 12 pt = 16 px.
  font.setPixelSize(qRound(watermark.pointSize * 96 / 72.0));
  return font;
}

}  // namespace

// Left to itself, Qt mixes a Latin face with whatever CJK face the locale prefers.
void MapChineseFaceNames() {
  static std::once_flag once;
  // A second thread arriving here waits until all names are mapped, so it cannot go on to fontFor
  // with half the table.
  std::call_once(once, [] {
    for (const char* song : kSongNames)
      QFont::insertSubstitution(QString::fromUtf8(song), QStringLiteral("Noto Serif CJK SC"));
    for (const char* hei : kHeiNames)
      QFont::insertSubstitution(QString::fromUtf8(hei), QStringLiteral("Noto Sans CJK SC"));
  });
}

// Compares exact bytes, so "SimSun" matches and "simsun" does not.
bool IsMappedFontName(const std::string& name) {
  const auto is = [&](const char* mapped) { return name == mapped; };
  return std::any_of(std::begin(kSongNames), std::end(kSongNames), is) ||
         std::any_of(std::begin(kHeiNames), std::end(kHeiNames), is);
}

Bytes RenderWatermarkImage(const WatermarkText& watermark) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  MapChineseFaceNames();

  QImage image(kWatermarkWidth, kWatermarkHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  // An empty text or a size of zero or less leaves the canvas plain white and still succeeds,
  // unlike the variant with alpha.
  if (watermark.pointSize > 0 && !watermark.text.empty()) {
    QPainter painter(&image);
    painter.setFont(fontFor(watermark));
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const std::uint32_t c = watermark.colour;  // 0x00BBGGRR
    painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    painter.drawText(QRect(0, 0, kWatermarkWidth, kWatermarkHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                     QString::fromStdString(watermark.text));
  }

  auto made = imaging::Bitmap::create(kWatermarkWidth, kWatermarkHeight, 3);
  if (!made) return {};
  imaging::Bitmap& bitmap = made.value();
  for (int y = 0; y < kWatermarkHeight; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* to = bitmap.row(y);
    for (int x = 0; x < kWatermarkWidth; ++x, to += 3) {
      to[0] = static_cast<std::uint8_t>(qBlue(from[x]));
      to[1] = static_cast<std::uint8_t>(qGreen(from[x]));
      to[2] = static_cast<std::uint8_t>(qRed(from[x]));
    }
  }
  return std::move(bitmap).releaseFile();
}

Bytes RenderWatermarkWithAlpha(const WatermarkText& watermark) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  if (watermark.pointSize <= 0 || watermark.text.empty()) return {};
  MapChineseFaceNames();
  const QFont font = fontFor(watermark);
  const QString text = QString::fromStdString(watermark.text);
  constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
  // Room for the glyphs that reach past their advance (italics, accents).
  const QRect box = QFontMetrics(font).boundingRect(QRect(0, 0, 16383, 16383), kFlags, text).adjusted(-4, -4, 4, 4);
  // Bounds the memory for the image: at the limit, four bytes a pixel come to about 1 GiB.
  if (box.width() <= 0 || box.height() <= 0 || box.width() > 16383 || box.height() > 16383) return {};
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter must be gone before the image is converted and replaced below, hence the inner
    // block.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    const std::uint32_t c = watermark.colour;  // 0x00BBGGRR
    painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    // Shifts the text by the box's origin: a box starting at -4, -4 puts the layout's corner at 4,
    // 4, which keeps the margin on the left and top.
    painter.drawText(QRect(-box.left(), -box.top(), 16383, 16383), kFlags, text);
  }
  // Undoes the premultiplication: a half-covered red pixel stored as red 128, alpha 128 becomes
  // red 255, alpha 128.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Cut to the covered pixels, so the watermark's width is the text's.
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // No pixel had any alpha, so right kept its starting value.
  if (right < 0) return {};
  // Both edges are inclusive, hence the + 1: columns 4 to 99 make a width of 96.
  auto made = imaging::Bitmap::createForOverwrite(right - left + 1, bottom - top + 1, 4);
  if (!made) return {};
  imaging::Bitmap& bitmap = made.value();
  for (int y = 0; y < bitmap.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(top + y)) + left;
    std::uint8_t* to = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x, to += 4) {
      to[0] = static_cast<std::uint8_t>(qBlue(from[x]));
      to[1] = static_cast<std::uint8_t>(qGreen(from[x]));
      to[2] = static_cast<std::uint8_t>(qRed(from[x]));
      to[3] = static_cast<std::uint8_t>(qAlpha(from[x]));
    }
  }
  return std::move(bitmap).releaseFile();
}

}  // namespace vantrel::text
