// Saves a picture of each picker open on a photograph, with a selection being
// dragged and the watermark placed, for a person to look at. Usage: DIR.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <cstdio>

#include "app/fonts.h"
#include "app/translations.h"
#include "pickers/crop_region_picker.h"
#include "pickers/reference_chooser.h"
#include "pickers/watermark_position_window.h"
#include "pickers/watermark_text_renderer.h"
#include "translation/catalogue.h"

namespace {

using namespace vantrel::pickers;

// Handling events can post further ones, such as layout and repaint requests, so one pass may not
// be enough. The fixed count also ends when a window keeps posting events.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Lets pending events finish before the grab, so that the picture shows the result of the mouse
// events just sent. The return value feeds the exit code.
bool save(QWidget& window, const QDir& folder, const QString& name) {
  settle();
  const QString path = folder.filePath(name + ".png");
  const bool saved = window.grab().toImage().save(path);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
  return saved;
}

// Sends the move straight to the widget, with no button held. sendEvent returns after the widget
// has handled it, and the system pointer stays where it is.
void hover(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

const vantrel::text::WatermarkText kWatermark{"Vantrel 水印 2024", "宋体", 36, 0x000000FF};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  vantrel::app::SetUpFonts();
  // The translate calls further down look only in translators already installed, so this has to
  // come before them.
  vantrel::app::InstallTranslations(application, vantrel::translation::LanguageFromEnvironment());
  vantrel::translation::UseLocaleLanguage();
  QDir out(QString::fromLocal8Bit(argv[1]));
  // Creates the folder with any missing parents; saving an image does not create folders.
  out.mkpath(".");
  const QDir photos(VANTREL_PICKER_PHOTOS);
  const QString coffee = photos.filePath("coffee.jpg");
  const QString cat = photos.filePath("chelsea.jpg");
  // Results are gathered with &=, which still evaluates its right side after a failure. One
  // picture that cannot be saved therefore does not stop the others, but the program ends with 1.
  bool ok = true;

  {
    // The context holds plain pointers to these edits. Declared before the picker, they are
    // destroyed after it.
    QLineEdit left, top, height, width;
    CropPickerContext context;
    context.sourceEntries = {coffee};
    context.boxes = {&left, &top, &height, &width};
    CropPickerState state;
    CropRegionPicker picker(context, state);
    ok &= picker.loadSample();
    picker.show();
    QWidget* picture = picker.findChild<QWidget*>("图片框1");
    // The button stays down until after the save, so the grab catches the selection from (150, 70)
    // to (430, 310) in mid-drag. The release then ends the drag before the picker is destroyed.
    // Positions are relative to the picture box.
    QTest::mousePress(picture, Qt::LeftButton, {}, {150, 70});
    QTest::mouseMove(picture, {300, 200});
    QTest::mouseMove(picture, {430, 310});
    ok &= save(picker, out, "crop-picker-dragging");
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {430, 310});
  }
  {
    WatermarkTextRenderer renderer(kWatermark, nullptr);
    renderer.show();
    ok &= save(renderer, out, "watermark-text-renderer");
  }
  {
    PositionPickerState state;
    ReferenceChooser chooser({coffee, cat}, state);
    chooser.show();
    // Row 1 is the second entry, the cat; the preview needs a current row to show a picture.
    chooser.findChild<QListWidget*>("列表框1")->setCurrentRow(1);
    ok &= save(chooser, out, "reference-chooser");

    QLineEdit left, top;
    PositionPickerContext context;
    context.watermark = kWatermark;
    context.left = &left;
    context.top = &top;
    WatermarkPositionWindow window(context, coffee);
    window.show();
    QWidget* box = window.findChild<QWidget*>("图片框1");
    hover(box, {360, 330});
    QTest::mouseClick(box, Qt::LeftButton, {}, {360, 330});
    ok &= save(window, out, "watermark-position-placed");
  }
  {
    // Blended as a run lays it on: a quarter of the width, outline and
    // shadow, 70 % opacity, in the bottom-right corner.
    QLineEdit left, top;
    PositionPickerContext context;
    context.watermark = kWatermark;
    vantrel::imaging::BlendOptions blend;
    blend.opacity = 70;
    blend.anchor = vantrel::imaging::Anchor::BottomRight;
    blend.margin = {3, true};
    blend.relativeSize = 40;
    blend.outline = true;
    blend.shadow = true;
    context.blend = blend;
    // As the window's options panel words it, in the window's language.
    context.anchorNote = QCoreApplication::translate("PictureOptionsPanel", "位置:") + ' ' +
                         QCoreApplication::translate("PictureOptionsPanel", "右下");
    context.left = &left;
    context.top = &top;
    WatermarkPositionWindow window(context, cat);
    window.show();
    // No mouse event is sent to this window, so the picture shows the placement it opens with.
    ok &= save(window, out, "watermark-position-anchored");
  }
  return ok ? 0 : 1;
}
