/*
 * Keeps a set of extra picture choices. The constructor loads them and puts buttons on the
 * window's pages; a button opens a modal form, and OK copies the form into choices_ and stores it.
 * A run picks the choices up through applyTo, which changes a request already filled from the
 * page's own controls. Size mode, filter, anchor and the treatment of existing results are held as
 * words, so the tables, the dialogs and applyTo have to agree on the spelling.
 */
#include "app/picture_options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "app/main_window.h"
#include "imaging/operations/resize_filter.h"
#include "imaging/operations/watermark_placement.h"

namespace vantrel::app {
namespace {

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and returns it unchanged, so
// captions have to pass through here to be translated. The context must stay the same as in the
// macros, or the lookup finds nothing and the source text is shown.
QString translated(const char* designed) { return QCoreApplication::translate("PictureOptionsPanel", designed); }

// One row of a drop-down. The caption is translated for display, while the value is the fixed word
// kept in the choices, so a translated caption does not alter what is stored.
struct Item {
  const char* caption;
  const char* value;
};

// showMode and applyTo compare these values as plain strings, so a value renamed here has to be
// renamed there too. "designed" has no comparison of its own: it is what remains when the other
// four do not match.
constexpr Item kSizeModes[] = {{QT_TRANSLATE_NOOP("PictureOptionsPanel", "按页面上的比例或尺寸"), "designed"},
                               {QT_TRANSLATE_NOOP("PictureOptionsPanel", "放入宽×高之内"), "fit"},
                               {QT_TRANSLATE_NOOP("PictureOptionsPanel", "填满宽×高并裁去多余"), "fill"},
                               {QT_TRANSLATE_NOOP("PictureOptionsPanel", "长边为"), "long-edge"},
                               {QT_TRANSLATE_NOOP("PictureOptionsPanel", "短边为"), "short-edge"}};
// applyTo passes the value to ResizeFilterNamed and falls back to Nearest when the name gives no
// filter.
constexpr Item kFilters[] = {{QT_TRANSLATE_NOOP("PictureOptionsPanel", "最近邻 (原有方式)"), "nearest"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "双线性"), "bilinear"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "双三次"), "bicubic"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "Lanczos-3"), "lanczos3"}};
// Read in both directions: the dialog turns a caption into a value, and anchorCaption turns the
// stored value back into a caption.
constexpr Item kAnchors[] = {{QT_TRANSLATE_NOOP("PictureOptionsPanel", "按页面上的左边和顶边"), ""},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "左上"), "top-left"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "上"), "top"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "右上"), "top-right"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "左"), "left"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "中间"), "centre"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "右"), "right"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "左下"), "bottom-left"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "下"), "bottom"},
                             {QT_TRANSLATE_NOOP("PictureOptionsPanel", "右下"), "bottom-right"}};

// applyTo tests for "skip" and "rename" only; any other word counts as replace.
constexpr Item kOnExists[] = {{QT_TRANSLATE_NOOP("PictureOptionsPanel", "覆盖"), "replace"},
                              {QT_TRANSLATE_NOOP("PictureOptionsPanel", "跳过"), "skip"},
                              {QT_TRANSLATE_NOOP("PictureOptionsPanel", "另存为 \"名称 (2)\""), "rename"}};

// Builds a drop-down from one of the tables above, with the row count deduced from the array. Each
// value is attached as item data, so valueOf can read the choice back without looking at the
// caption.
template <std::size_t N>
QComboBox* comboOf(const Item (&items)[N], const std::string& current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const Item& item : items) box->addItem(translated(item.caption), QString::fromUtf8(item.value));
  // findData gives -1 for a word that is not in the table; max turns that into row 0, and
  // accepting the dialog then stores row 0's value in place of the unknown word.
  box->setCurrentIndex(std::max(0, box->findData(QString::fromStdString(current))));
  return box;
}

std::string valueOf(const QComboBox* box) { return box->currentData().toString().toStdString(); }

QSpinBox* spinOf(int least, int most, int value, const QString& suffix, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // The range has to come before the value: a new QSpinBox runs from 0 to 99, so setting 1920
  // first would leave 99.
  box->setRange(least, most);
  box->setValue(value);
  box->setSuffix(suffix);
  return box;
}

QCheckBox* checkOf(const char* caption, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(translated(caption), parent);
  box->setChecked(checked);
  return box;
}

// Role names for the dialogs' controls, by which tests find them.
void Name(std::initializer_list<std::pair<QWidget*, const char*>> controls) {
  for (const auto& [control, name] : controls) control->setObjectName(QString::fromLatin1(name));
}

// A modal dialog with OK and Cancel around a form; true when accepted.
bool runForm(QDialog& dialog, QFormLayout* form) {
  // Adds the button row at the end of the form, so callers add their own rows first. The dialog
  // owns the buttons.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // exec blocks here until the dialog closes, but the controls live on with the caller's dialog
  // object, which is why their values can still be read afterwards.
  return dialog.exec() == QDialog::Accepted;
}

// The page becomes the button's parent and owner, and the rectangle is in the page's coordinates;
// no layout moves the button later.
QPushButton* buttonOn(QWidget* page, const char* caption, QRect where) {
  auto* button = new QPushButton(translated(caption), page);
  button->setGeometry(where);
  return button;
}

}  // namespace

// controls is kept by reference in c_ and read again in applyTo, so it must outlive the panel.
// profile_ is loaded in the initialiser list because the choices are read from it in the body.
PictureOptionsPanel::PictureOptionsPanel(const WindowControls& controls, const std::string& settingsPath,
                                         QWidget* window)
    : QObject(window), c_(controls), window_(window), profile_(settings::ProfileFile::load(settingsPath)) {
  choices_ = settings::ReadPictureChoices(profile_);
  QTabWidget* pages = c_.tools.pages;
  // Free places on the designed pages, clear of every designed control.
  scaleOptions_ =
      buttonOn(pages->widget(kScalePage), QT_TRANSLATE_NOOP("PictureOptionsPanel", "缩放选项..."), {39, 279, 96, 28});
  watermarkOptions_ = buttonOn(pages->widget(kWatermarkPage), QT_TRANSLATE_NOOP("PictureOptionsPanel", "水印选项..."),
                               {24, 287, 76, 24});
  // One rectangle for each page index, as the free place differs from page to page. This array,
  // the loop below and general_ in the header are all sized for four pages and have to change
  // together.
  const QRect generalAt[4] = {{20, 296, 104, 28}, {39, 244, 96, 28}, {104, 287, 76, 24}, {26, 279, 104, 28}};
  for (int page = 0; page < 4; ++page) {
    general_[page] =
        buttonOn(pages->widget(page), QT_TRANSLATE_NOOP("PictureOptionsPanel", "通用选项..."), generalAt[page]);
    connect(general_[page], &QPushButton::clicked, this, &PictureOptionsPanel::editGeneralOptions);
  }
  connect(scaleOptions_, &QPushButton::clicked, this, &PictureOptionsPanel::editScaleOptions);
  connect(watermarkOptions_, &QPushButton::clicked, this, &PictureOptionsPanel::editWatermarkOptions);
}

// The form starts from choices_ and writes back only after OK, so Cancel leaves both the choices
// and the file as they were.
void PictureOptionsPanel::editScaleOptions() {
  QDialog dialog(window_);
  dialog.setWindowTitle(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "缩放选项")));
  auto* form = new QFormLayout(&dialog);
  QComboBox* mode = comboOf(kSizeModes, choices_.sizeMode, &dialog);
  QSpinBox* width = spinOf(1, 16383, choices_.width, QString(), &dialog);
  QSpinBox* height = spinOf(1, 16383, choices_.height, QString(), &dialog);
  QSpinBox* edge = spinOf(1, 16383, choices_.edge, QString(), &dialog);
  QCheckBox* shrink = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "只缩小, 不放大"), choices_.shrinkOnly, &dialog);
  QComboBox* filter = comboOf(kFilters, choices_.filter, &dialog);
  Name({{mode, "sizeMode"}, {width, "width"}, {height, "height"}, {edge, "edge"}, {shrink, "shrinkOnly"}, {filter, "filter"}});
  // Only the sizes the chosen mode reads can be edited.
  const auto showMode = [=] {
    const std::string chosen = valueOf(mode);
    width->setEnabled(chosen == "fit" || chosen == "fill");
    height->setEnabled(chosen == "fit" || chosen == "fill");
    edge->setEnabled(chosen == "long-edge" || chosen == "short-edge");
  };
  connect(mode, &QComboBox::currentIndexChanged, &dialog, showMode);
  // The starting row was selected before the connection was made, so no signal reports it and the
  // enabled state has to be set once by hand.
  showMode();
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "缩放方式:")), mode);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "宽度:")), width);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "高度:")), height);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "边长:")), edge);
  form->addRow(shrink);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "缩放算法:")), filter);
  if (!runForm(dialog, form)) return;
  choices_.sizeMode = valueOf(mode);
  // Disabled sizes are saved as well: a width of 800 entered for "fit" is still there after a
  // spell in "long-edge".
  choices_.width = width->value();
  choices_.height = height->value();
  choices_.edge = edge->value();
  choices_.shrinkOnly = shrink->isChecked();
  choices_.filter = valueOf(filter);
  store();
}

// Follows the same course as editScaleOptions: fill the form, wait for OK, copy everything back,
// store.
void PictureOptionsPanel::editWatermarkOptions() {
  QDialog dialog(window_);
  dialog.setWindowTitle(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "水印选项")));
  auto* form = new QFormLayout(&dialog);
  QCheckBox* blend = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "混合水印 (按透明度叠加, 代替白色透明)"),
                             choices_.blend, &dialog);
  QSpinBox* opacity = spinOf(0, 100, choices_.opacity, QStringLiteral(" %"), &dialog);
  QComboBox* anchor = comboOf(kAnchors, choices_.anchor, &dialog);
  QSpinBox* margin = spinOf(0, 16383, choices_.margin, QString(), &dialog);
  QCheckBox* percent =
      checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "边距为图片的百分比"), choices_.marginPercent, &dialog);
  QSpinBox* relative = spinOf(0, 1000, choices_.relativeSize, QStringLiteral(" %"), &dialog);
  // A spin box shows this text in place of its minimum, here 0, while value() still returns 0.
  relative->setSpecialValueText(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "原大小")));
  QCheckBox* outline = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "描边"), choices_.outline, &dialog);
  QCheckBox* shadow = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "阴影"), choices_.shadow, &dialog);
  Name({{blend, "blend"}, {opacity, "opacity"}, {anchor, "anchor"}, {margin, "margin"}, {percent, "marginPercent"},
        {relative, "relativeSize"}, {outline, "outline"}, {shadow, "shadow"}});
  // The blend's choices only when it blends; the margin only from an anchor.
  const auto showBlend = [=] {
    const bool on = blend->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{opacity, anchor, relative, outline, shadow})
      control->setEnabled(on);
    // The margin and its unit need both conditions, so the anchor's signal is connected to
    // showBlend as well as the check box's.
    margin->setEnabled(on && !valueOf(anchor).empty());
    percent->setEnabled(on && !valueOf(anchor).empty());
  };
  connect(blend, &QCheckBox::toggled, &dialog, showBlend);
  connect(anchor, &QComboBox::currentIndexChanged, &dialog, showBlend);
  showBlend();
  form->addRow(blend);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "不透明度:")), opacity);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "位置:")), anchor);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "边距:")), margin);
  form->addRow(percent);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "宽度占图片宽度:")), relative);
  form->addRow(outline);
  form->addRow(shadow);
  if (!runForm(dialog, form)) return;
  choices_.blend = blend->isChecked();
  choices_.opacity = opacity->value();
  choices_.anchor = valueOf(anchor);
  choices_.margin = margin->value();
  choices_.marginPercent = percent->isChecked();
  choices_.relativeSize = relative->value();
  choices_.outline = outline->isChecked();
  choices_.shadow = shadow->isChecked();
  store();
}

// Serves the buttons of all four pages; since the choices are shared, it does not matter which
// page opened the dialog.
void PictureOptionsPanel::editGeneralOptions() {
  QDialog dialog(window_);
  dialog.setWindowTitle(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "通用选项")));
  auto* form = new QFormLayout(&dialog);
  QCheckBox* upright = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "先按 EXIF 方向把图片转正 (写入方向 1)"),
                               choices_.autoOrient, &dialog);
  form->addRow(upright);
  QCheckBox* recursive = checkOf(QT_TRANSLATE_NOOP("PictureOptionsPanel", "文件夹模式包含子文件夹 (保持目录结构)"),
                                 choices_.recursive, &dialog);
  form->addRow(recursive);
  QComboBox* onExists = comboOf(kOnExists, choices_.onExists, &dialog);
  form->addRow(translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "结果文件已存在时:")), onExists);
  Name({{upright, "autoOrient"}, {recursive, "recursive"}, {onExists, "onExists"}});
  if (!runForm(dialog, form)) return;
  choices_.autoOrient = upright->isChecked();
  choices_.recursive = recursive->isChecked();
  choices_.onExists = valueOf(onExists);
  store();
}

// A failed write is shown to the user but not rolled back: choices_ keeps the new values, and
// later requests still use them.
void PictureOptionsPanel::store() {
  if (const Status written = settings::WritePictureChoices(profile_, choices_); !written)
    QMessageBox::warning(window_, QStringLiteral("Vantrel"), QString::fromStdString(written.error()));
}

// Turns the stored words and numbers into the imaging types. With blending off the other watermark
// choices are kept but ignored, and the result is nullopt.
std::optional<imaging::BlendOptions> PictureOptionsPanel::blendOptions() const {
  if (!choices_.blend) return std::nullopt;
  imaging::BlendOptions blend;
  blend.opacity = choices_.opacity;
  blend.anchor = imaging::AnchorNamed(choices_.anchor);
  // The number and its unit travel together: 5 with the box ticked becomes {5, true}, five percent
  // of the picture.
  blend.margin = {choices_.margin, choices_.marginPercent};
  blend.relativeSize = choices_.relativeSize;
  blend.outline = choices_.outline;
  blend.shadow = choices_.shadow;
  return blend;
}

// Clears the anchor alone; the margin and its unit stay stored for the next anchor chosen.
void PictureOptionsPanel::dropAnchor() {
  choices_.anchor.clear();
  store();
}

QString PictureOptionsPanel::anchorCaption() const {
  // An anchor can stay stored while blending is off, but it then places nothing, so no caption is
  // given.
  if (!choices_.blend || choices_.anchor.empty()) return {};
  for (const Item& item : kAnchors)
    if (choices_.anchor == item.value)
      return translated(QT_TRANSLATE_NOOP("PictureOptionsPanel", "位置:")) + ' ' + translated(item.caption);
  // Reached when the stored word matches no row of kAnchors.
  return {};
}

// Call it after the request has its mode, operation and page values, because several branches read
// them. It also reads the live watermark controls, so they should still show the settings the
// request was made from.
void PictureOptionsPanel::applyTo(batch::RunRequest& request) const {
  request.encode.autoOrient = choices_.autoOrient;
  // A list of single files has no subfolders to enter, so the stored choice is ignored outside
  // folder mode.
  request.shape.recursive = choices_.recursive && request.mode == batch::SourceMode::Folders;
  request.shape.existing = choices_.onExists == "skip"     ? batch::ExistingResults::Skip
                           : choices_.onExists == "rename" ? batch::ExistingResults::Rename
                                                           : batch::ExistingResults::Replace;
  // get_if gives null when the operation is of another kind, which skips the whole block.
  if (auto* scale = std::get_if<batch::ScaleParams>(&request.operation)) {
    // Set before the early return below, so the chosen filter also applies to the page's own
    // scale.
    scale->filter = imaging::ResizeFilterNamed(choices_.filter).value_or(imaging::ResizeFilter::Nearest);
    imaging::SizeRequest size;
    size.width = choices_.width;
    size.height = choices_.height;
    size.edge = choices_.edge;
    size.percent = scale->percent;
    size.shrinkOnly = choices_.shrinkOnly;
    if (choices_.sizeMode == "fit")
      size.mode = imaging::SizeMode::Fit;
    else if (choices_.sizeMode == "fill")
      size.mode = imaging::SizeMode::Fill;
    else if (choices_.sizeMode == "long-edge")
      size.mode = imaging::SizeMode::LongEdge;
    else if (choices_.sizeMode == "short-edge")
      size.mode = imaging::SizeMode::ShortEdge;
    else if (choices_.shrinkOnly) {
      // The page's own scale combined with shrink-only has to be put as a size request, since that
      // is where shrinkOnly is carried. With the aspect kept and 50 on the page, this gives
      // Percent with 50; otherwise Exact takes the page's width and height, replacing the dialog's
      // numbers copied above.
      size.mode = scale->keepAspect ? imaging::SizeMode::Percent : imaging::SizeMode::Exact;
      size.width = scale->width;
      size.height = scale->height;
    } else {
      // Leaves scale->size as it came. Returning from the whole method skips nothing needed,
      // because an operation holding ScaleParams cannot also hold WatermarkParams.
      return;  // the designed scale, as the page says
    }
    scale->size = size;
  }
  if (auto* watermark = std::get_if<batch::WatermarkParams>(&request.operation); watermark && choices_.blend) {
    watermark->blend = blendOptions();
    // Only once the renderer has made the designed watermark, as the designed run asks.
    if (!watermark->watermarkImage.empty()) {
      // If the renderer returns nothing, the image already in the request stays and is used with
      // the blend options set above.
      Bytes withAlpha = text::RenderWatermarkWithAlpha(WatermarkSettings(c_.watermark));
      if (!withAlpha.empty()) watermark->watermarkImage = std::move(withAlpha);
    }
  }
}

}  // namespace vantrel::app
