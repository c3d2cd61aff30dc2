// Saves a picture of each tool page, the preview with its tip, a run in
// progress, the box that ends a run (also one that kept existing results)
// and the About window, for a person to
// look at. Usage: DIR.
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QPushButton>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/about_window.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/translations.h"
#include "app/run_report_box.h"
#include "platform/ui/dialogs.h"
#include "settings/picture_choices.h"
#include "settings/profile_file.h"
#include "settings/settings_store.h"
#include "translation/catalogue.h"
#include "ui_main_window.h"

namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Long enough for the run's last signals and the box that ends it.
void settleFor20Ticks() {
  for (int i = 0; i < 20; ++i) {
    settle();
    QThread::msleep(10);
  }
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name + ".png");
  const bool saved = image.save(path);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
  return saved;
}

// The box with its frame, as it stands on the screen.
QImage screenGrab(const QWidget& widget) {
  const QRect frame = widget.frameGeometry();
  return widget.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

QString samplePicture(const QDir& folder) {
  QImage picture(480, 320, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, 0, 320);
  sky.setColorAt(0, QColor(90, 150, 230));
  sky.setColorAt(1, QColor(250, 230, 170));
  painter.fillRect(picture.rect(), sky);
  painter.setBrush(QColor(60, 130, 70));
  painter.drawEllipse(QPoint(240, 420), 360, 200);
  painter.end();
  const QString path = folder.filePath("假日.png");
  picture.save(path);
  return path;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  vantrel::app::SetUpFonts();
  vantrel::app::InstallTranslations(application, vantrel::translation::LanguageFromEnvironment());
  vantrel::translation::UseLocaleLanguage();  // the engine's texts, as the window's start does
  QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(".");
  QTemporaryDir work;
  const QString picture = samplePicture(QDir(work.path()));

  auto store = vantrel::settings::SettingsStore::load(QDir(work.path()).filePath("set.ini").toStdString());
  for (const vantrel::Status& written :
       {store.setDestination(QDir(work.path()).filePath("输出").toStdString()),
        store.setSourceEntries({picture.toStdString(), QDir(work.path()).filePath("风景.jpg").toStdString()}),
        store.setCropX("10"), store.setCropY("20"), store.setCropHeight("240"), store.setCropWidth("320"),
        store.setScalePercent("50")}) {
    if (!written) {
      std::fprintf(stderr, "set.ini: %s\n", written.error().c_str());
      return 1;
    }
  }

  // Existing results are kept ("跳过"), so that a second run shows the count.
  {
    auto profile = vantrel::settings::ProfileFile::load(store.path());
    vantrel::settings::PictureChoices choices = vantrel::settings::ReadPictureChoices(profile);
    choices.onExists = "skip";
    if (const vantrel::Status written = vantrel::settings::WritePictureChoices(profile, choices); !written) {
      std::fprintf(stderr, "set.ini: %s\n", written.error().c_str());
      return 1;
    }
  }

  vantrel::ui::Dialogs dialogs;
  vantrel::app::WindowEnvironment environment{store.path(), work.path(), &dialogs};
  vantrel::app::MainWindow window(environment);
  window.move(0, 0);
  window.show();
  settle();

  bool ok = true;
  const char* pages[] = {"page-0-crop", "page-1-scale", "page-2-watermark", "page-3-format"};
  for (int page = 0; page < 4; ++page) {
    window.form().选择夹1->setCurrentIndex(page);
    settle();
    ok &= save(window.grab().toImage(), out, pages[page]);
  }

  // The preview comes up from a hover over the list with an entry selected.
  window.form().列表框1->setCurrentRow(0);
  QWidget* viewport = window.form().列表框1->viewport();
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 8), viewport->mapToGlobal(QPointF(20, 8)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  settle();
  ok &= save(window.grab().toImage(), out, "page-4-preview");
  ok &= save(window.screen()->grabWindow(0).toImage(), out, "preview-with-tip");
  window.form().气球提示框1->hide();

  // The font list, wide enough for the CJK family names.
  window.form().选择夹1->setCurrentIndex(2);
  window.form().高级字体选择框1->setFontName("Noto Sans CJK SC");
  window.form().高级字体选择框1->showPopup();
  settle();
  ok &= save(window.screen()->grabWindow(0).toImage(), out, "font-list");
  window.form().高级字体选择框1->hidePopup();

  // A real run held on a FIFO until it is released: the bar on the format
  // page and on the scale page, then the stop under way.
  const QString fifo = QDir(work.path()).filePath("held.bmp");
  ::mkfifo(fifo.toLocal8Bit().constData(), 0600);
  // Last in the list, so the photographs stay in sight.
  window.form().列表框1->addItem(fifo);
  window.form().选择夹1->setCurrentIndex(3);
  window.form().按钮10->click();
  for (int i = 0; i < 40; ++i) {
    settle();
    QThread::msleep(10);
  }
  ok &= save(window.grab().toImage(), out, "running");
  window.form().选择夹1->setCurrentIndex(1);
  settle();
  ok &= save(window.grab().toImage(), out, "running-scale-page");
  window.form().选择夹1->setCurrentIndex(3);
  window.form().stopButton->click();
  settle();
  ok &= save(window.grab().toImage(), out, "stopping");
  // Saves the box that ends the run, then closes it.
  const auto closeTheReport = [&](QTimer& timer, const QString& name) {
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&, name] {
      if (auto* box = qobject_cast<vantrel::app::RunReportBox*>(QApplication::activeModalWidget())) {
        settle();
        ok &= save(screenGrab(*box), out, name);
        box->accept();
      }
    });
    timer.start();
  };
  QTimer closer;
  closeTheReport(closer, "stopped");
  while (window.runGoing()) {
    const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    settle();
  }
  settleFor20Ticks();
  closer.stop();

  // The same run again without the FIFO: the result the stopped run wrote is kept.
  delete window.form().列表框1->takeItem(window.form().列表框1->count() - 1);
  const QString keptResult = QDir(work.path()).filePath("输出/假日.jpg");
  QDir(work.path()).mkpath("输出");
  if (!QFile::exists(keptResult)) QFile::copy(picture, keptResult);
  QTimer keptCloser;
  closeTheReport(keptCloser, "finished-with-kept");
  window.form().按钮10->click();
  while (window.runGoing()) settle();
  settleFor20Ticks();
  keptCloser.stop();

  // The box that ends a run in which pictures failed.
  vantrel::batch::RunReport report;
  using vantrel::translation::Tr;
  report.completionText = Tr("转换完毕");
  report.total = 60;
  report.written = 20;
  for (int i = 1; i <= 40; ++i) {
    report.failures.push_back({"/home/用户/图片/假日/第" + std::to_string(i) + "张.jpg", Tr("不是可识别的图片")});
  }
  report.notes.push_back({"/home/用户/图片/假日/第41张.jpg", Tr("EXIF 数据已损坏, 已丢弃")});
  vantrel::app::RunReportBox box(vantrel::app::SummariseRun(report), dialogs, &window);
  box.show();
  settle();
  ok &= save(screenGrab(box), out, "finished-with-failures");
  box.hide();

  // The options dialogs: each button that is not one of the page's designed
  // controls (those have object names) opens one.
  QTimer dialogCloser;
  QString dialogName;
  dialogCloser.setInterval(20);
  QObject::connect(&dialogCloser, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      settle();
      ok &= save(screenGrab(*dialog), out, dialogName);
      dialog->reject();
    }
  });
  dialogCloser.start();
  for (int page = 0; page < 4; ++page) {
    window.form().选择夹1->setCurrentIndex(page);
    settle();
    int index = 0;
    for (QPushButton* button : window.form().选择夹1->widget(page)->findChildren<QPushButton*>()) {
      if (!button->objectName().isEmpty()) continue;
      dialogName = QString("options-page-%1-%2").arg(page).arg(index++);
      button->click();
      settle();
    }
  }
  dialogCloser.stop();

  vantrel::app::AboutWindow about(&window);
  about.show();
  settle();
  ok &= save(about.grab().toImage(), out, "about");
  about.hide();

  // Qt's own dialogs, in Chinese.
  QFileDialog files(&window, "选择要转换的图片文件:", work.path());
  files.setFileMode(QFileDialog::ExistingFiles);
  files.setNameFilters({"*.bmp", "*.jpg"});
  files.show();
  settle();
  ok &= save(files.grab().toImage(), out, "file-dialog");
  files.hide();
  QColorDialog colours(&window);
  colours.show();
  settle();
  ok &= save(colours.grab().toImage(), out, "colour-dialog");
  colours.hide();
  return ok ? 0 : 1;
}
