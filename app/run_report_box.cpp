/*
 * Builds a fixed-size dialog from the summary of a finished run, fitting the entry list to its
 * font and the screen. Without entries neither the list nor the copy and save buttons are made,
 * and list() returns null. Copying and saving both use summary_.text(). File choice and error
 * messages go through the ui::Dialogs reference, which must outlive the box.
 */
#include "app/run_report_box.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/dialogs.h"

namespace vantrel::app {
namespace {

// Room kept for the title bar, the two text lines and the buttons.
constexpr int kRoomAroundTheList = 200;
constexpr int kNarrowest = 360;

// Tries the widget's screen, then the primary one, then a fixed size, so the layout sums have
// numbers to work with even without a screen.
QRect AvailableScreen(const QWidget* widget) {
  const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

RunReportBox::RunReportBox(RunSummary summary, ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), summary_(std::move(summary)), dialogs_(dialogs) {
  setWindowTitle("Vantrel");
  const QRect screen = AvailableScreen(parent);
  auto* layout = new QVBoxLayout(this);
  auto* headline = new QLabel(summary_.headline, this);
  headline->setObjectName("headline");
  layout->addWidget(headline);
  auto* counts = new QLabel(summary_.counts, this);
  counts->setObjectName("counts");
  layout->addWidget(counts);

  auto* buttons = new QDialogButtonBox(this);
  if (!summary_.entries.isEmpty()) {
    list_ = new QPlainTextEdit(this);
    list_->setObjectName("entries");
    list_->setReadOnly(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setPlainText(summary_.entries.join('\n'));
    const QFontMetrics metrics(list_->font());
    int widest = 0;
    // Lines do not wrap, so the widest entry decides the natural width.
    for (const QString& entry : summary_.entries) widest = std::max(widest, metrics.horizontalAdvance(entry));
    const int frame = 2 * list_->frameWidth() + 8;
    const int natural = static_cast<int>(summary_.entries.size()) * metrics.lineSpacing() + frame;
    // Room for three lines is the least, however low the screen. On a height of 768 the room is
    // 568, so 100 entries of 16 pixels each, 1600 in all, scroll within 568.
    const int room = std::max(metrics.lineSpacing() * 3, screen.height() - kRoomAroundTheList);
    list_->setFixedHeight(std::min(natural, room));
    // On a screen 1024 wide the minimum width lies between 360 and 819.
    list_->setMinimumWidth(std::clamp(widest + frame + 20, kNarrowest, screen.width() * 4 / 5));
    layout->addWidget(list_);
    connect(buttons->addButton(QCoreApplication::translate("RunReportBox", "复制"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &RunReportBox::copyReport);
    connect(buttons->addButton(QCoreApplication::translate("RunReportBox", "保存..."), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &RunReportBox::saveReport);
  }
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  ok_->setDefault(true);
  layout->addWidget(buttons);
  // Ties the dialog to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void RunReportBox::copyReport() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(summary_.text());
}

void RunReportBox::saveReport() {
  const QString path = dialogs_.chooseSaveFile(this, QCoreApplication::translate("RunReportBox", "保存报告"), QCoreApplication::translate("RunReportBox", "报告.txt"));
  if (path.isEmpty()) return;
  QSaveFile file(path);
  const QByteArray bytes = (summary_.text() + '\n').toUtf8();
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed save
  // leaves an earlier report intact. A short write counts as a failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    dialogs_.showMessage(this, QCoreApplication::translate("RunReportBox", "无法保存报告: ") + file.errorString());
  }
}

}  // namespace vantrel::app
