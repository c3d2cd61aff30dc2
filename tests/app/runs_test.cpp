// The four run buttons: their checks, a whole run through to its message box,
// the window during a run, cancelling and the final step of batch scale.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/run_session.h"
#include "app/support/modal_closer.h"
#include "app/support/window_fixture.h"
#include "sources/source_list.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// Runs work on real files: sources under the test's temporary directory, results in out_. Tests
// that need a run to hold still use startHeldConversion, then releaseFifo to let it end.
class RunsTest : public WindowTest {
 protected:
  // The uniform colour is also what the watermark test expects beside the stamp.
  std::string picture(const std::string& name, QSize size = {8, 6}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const std::string path = dir_.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  // Writes the settings the next openWindow reads, so it has to come first. It only names the
  // folder out_ and does not create it; tests that expect results create it themselves. The text
  // ends with a line break, so a further section can be appended.
  void useFiles(const std::vector<std::string>& entries) {
    std::string text = "[来源]\n方式=文件\n文件或文件夹=";
    for (const std::string& entry : entries) text += entry + ";";
    writeSettings(text + "\n[保存目录]\n路径=" + out_ + "\n");
  }
  // Unblocks the readers waiting on the FIFOs, once they wait, or gives up when the run ends.
  void releaseFifo(const std::vector<std::string>& fifos) {
    for (const std::string& fifo : fifos) {
      // Once the run has ended nobody will open the remaining FIFOs, and without this check the
      // loop would wait for them forever.
      while (window_->runGoing()) {
        // Opening a FIFO for writing without blocking fails while no reader has it open, so
        // success means a worker is waiting there. Closing it at once gives that worker an end of
        // file with no data.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          ::close(fd);
          break;
        }
        // Waits with the event loop running, so the window can take note of the run's end and
        // runGoing can turn false.
        QTest::qWait(5);
      }
    }
  }
  // A run of one FIFO per worker, then three pictures: every worker waits on
  // a FIFO until released, so the pictures are still to come.
  std::vector<std::string> startHeldConversion() {
    std::vector<std::string> fifos;
    // hardware_concurrency may return 0 when the number is unknown; the maximum then still makes
    // one FIFO.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
      fifos.push_back(dir_.file("held/" + std::to_string(i) + ".bmp"));
      EXPECT_EQ(::mkfifo(fifos.back().c_str(), 0600), 0);
    }
    // The FIFOs come first in the list, so they take up the workers before a picture gets its
    // turn.
    std::vector<std::string> entries = fifos;
    for (const char* name : {"one/a.bmp", "two/b.bmp", "three/c.bmp"}) entries.push_back(picture(name));
    useFiles(entries);
    openWindow().show();
    QTest::mouseClick(form().按钮10, Qt::LeftButton);  // .bmp to .jpg
    return fifos;
  }

  // Initialised after the base class, so dir_ already exists.
  std::string out_ = dir_.path() + "/输出";
};

bool buttonsEnabled(Ui::MainWindow& f) {
  return f.按钮6->isEnabled() && f.按钮7->isEnabled() && f.按钮9->isEnabled() && f.按钮10->isEnabled();
}

TEST_F(RunsTest, ChecksRefuseWithTheirMessageBeforeAnythingRuns) {
  const struct {
    const char* what;
    std::function<void(Ui::MainWindow&)> set;
    // A pointer to member and not a button, because each case opens a new window with its own
    // form.
    QPushButton* Ui::MainWindow::*button;
    const char* message;
  } cases[] = {
      {"same formats", [](Ui::MainWindow& f) { f.组合框2->setCurrentIndex(0); }, &Ui::MainWindow::按钮10,
       "源格式和目标格式相同,不能转换!"},
      {"no destination", [](Ui::MainWindow& f) { f.标签3->clear(); }, &Ui::MainWindow::按钮10, "请先选择保存目录!"},
      {"no percentage", [](Ui::MainWindow& f) { f.选择框1->setChecked(true); }, &Ui::MainWindow::按钮7,
       "缩放百分比必须大于0!"},
      {"negative width",
       [](Ui::MainWindow& f) {
         f.编辑框6->setText("-5");
         f.编辑框7->setText("10");
       },
       &Ui::MainWindow::按钮7, "缩放后的宽和高都必须大于0!"},
      {"no watermark", [](Ui::MainWindow&) {}, &Ui::MainWindow::按钮9, "请先生成水印!"},
      {"crop, no destination", [](Ui::MainWindow& f) { f.标签3->clear(); }, &Ui::MainWindow::按钮6,
       "请先选择保存目录!"},
  };
  // A usable source and destination, so each refusal comes from the one thing its case changes.
  useFiles({picture("in/a.bmp")});
  dialogs_.recordMessages = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_.messages.clear();
    openWindow();
    c.set(form());
    (form().*c.button)->click();
    EXPECT_EQ(dialogs_.messages, QStringList{c.message});
    EXPECT_FALSE(window_->runGoing());
    // The window is not shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the bar would show along with the window.
    EXPECT_FALSE(form().进度标签底->isVisibleTo(window_.get()));
    // A refused run does not even create the destination folder.
    EXPECT_FALSE(fs::exists(out_));
  }
}

TEST_F(RunsTest, ConversionEndsWithItsMessageListingWhatFailed) {
  fs::create_directories(out_);
  const std::string good = picture("in/好.bmp", {12, 10});
  const std::string broken = dir_.write("in/坏.bmp", std::string("not a picture"));
  const std::string missing = dir_.file("in/缺.bmp");
  // One readable picture, one file that is no picture and one path that does not exist: the two
  // failures are listed in this order and do not stop the good one.
  useFiles({good, broken, missing});
  openWindow().show();
  ModalBoxCloser closer;
  QTest::mouseClick(form().按钮10, Qt::LeftButton);  // .bmp to .jpg
  ASSERT_TRUE(closer.waitForBoxes(1));

  const auto& box = closer.boxes()[0];
  const QStringList lines = box.text.split('\n');
  ASSERT_EQ(lines.size(), 4) << box.text.toStdString();
  EXPECT_EQ(lines[0], "转换完毕");
  EXPECT_EQ(lines[1], "写入 1 张, 失败 2 张");
  EXPECT_TRUE(lines[2].startsWith("失败: " + QString::fromStdString(broken) + ": ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].startsWith("失败: " + QString::fromStdString(missing) + ": ")) << lines[3].toStdString();
  EXPECT_EQ(box.caption, "Vantrel");
  EXPECT_TRUE(box.hasOk);

  EXPECT_EQ(QImage(QString::fromStdString(out_ + "/好.jpg"), "JPEG").size(), QSize(12, 10));
  EXPECT_FALSE(fs::exists(out_ + "/坏.jpg"));
  EXPECT_FALSE(form().进度标签底->isVisible());
  EXPECT_FALSE(form().进度标签顶->isVisible());
  // The bar is hidden at its full width, 344 - 2 = 342, so failed pictures moved it on like
  // written ones.
  EXPECT_EQ(form().进度标签顶->width(), 342);
  EXPECT_TRUE(buttonsEnabled(form()));
}

TEST_F(RunsTest, ARerunWithSkipKeepsTheExistingResultAndSaysHowManyBesideTheCompletionText) {
  fs::create_directories(out_);
  const std::string a = picture("in/a.bmp"), b = picture("in/b.bmp");
  // The same folder as out_. The content is no picture, so writing the result again would be sure
  // to change it.
  dir_.write("输出/a.jpg", std::string("kept as it was"));
  useFiles({a, b});
  writeSettings(settingsText() + "[图片选项]\n结果已存在时=skip\n");
  openWindow().show();
  ModalBoxCloser closer;
  QTest::mouseClick(form().按钮10, Qt::LeftButton);  // .bmp to .jpg
  ASSERT_TRUE(closer.waitForBoxes(1));
  // The kept result is in the headline, not among the written: of two sources one is written, none
  // fails.
  EXPECT_EQ(closer.boxes()[0].text, "转换完毕 (跳过 1 个已存在的结果)\n写入 1 张, 失败 0 张");
  const Bytes kept = ReadFile(out_ + "/a.jpg");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept as it was");
  EXPECT_EQ(QImage(QString::fromStdString(out_ + "/b.jpg"), "JPEG").size(), QSize(8, 6));
}

TEST_F(RunsTest, EmptyListShowsTheCompletionTextAtOnce) {
  // No source section at all, so the run has nothing to work on and still ends with its box.
  writeSettings("[保存目录]\n路径=" + out_ + "\n");
  openWindow();
  ModalBoxCloser closer;
  form().按钮10->click();
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_EQ(closer.boxes()[0].text, "转换完毕\n没有找到图片");
}

TEST_F(RunsTest, WindowStaysResponsiveWhileARunGoesAndEscCancelsIt) {
  const auto fifos = startHeldConversion();
  ASSERT_TRUE(window_->runGoing());
  EXPECT_FALSE(form().按钮6->isEnabled());
  EXPECT_FALSE(form().按钮7->isEnabled());
  EXPECT_FALSE(form().按钮9->isEnabled());
  EXPECT_FALSE(form().按钮10->isEnabled());
  EXPECT_TRUE(form().进度标签底->isVisible());
  EXPECT_TRUE(form().进度标签顶->isVisible());
  EXPECT_TRUE(form().stopButton->isVisible());
  // Nothing has finished while the workers are held, so the fill has no width yet.
  EXPECT_EQ(form().进度标签顶->width(), 0);
  // Changing the page needs the event loop, so this shows the run is not blocking it.
  QTest::mouseClick(form().超级按钮1, Qt::LeftButton);
  EXPECT_EQ(form().选择夹1->currentIndex(), app::kCropPage) << "the window answers during the run";

  ModalBoxCloser closer;
  window_->activateWindow();
  // The key press is sent only once the window is active, so that Escape is handled there.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  // Released only after the cancel; the other way round the workers could go on to the pictures
  // before it arrived.
  releaseFifo(fifos);
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_TRUE(closer.boxes()[0].text.startsWith("已停止:写入 0 张,")) << closer.boxes()[0].text.toStdString();
  EXPECT_FALSE(fs::exists(out_ + "/a.jpg")) << "pictures after the cancel were left out";
  EXPECT_FALSE(form().进度标签底->isVisible());
  EXPECT_FALSE(form().stopButton->isVisible());
  EXPECT_TRUE(buttonsEnabled(form()));
}

TEST_F(RunsTest, StopButtonCancelsTheRun) {
  const auto fifos = startHeldConversion();
  ModalBoxCloser closer;
  QTest::mouseClick(form().stopButton, Qt::LeftButton);
  // Checked while the workers are still held, so the button reacts to the click and not to the end
  // of the run.
  EXPECT_FALSE(form().stopButton->isEnabled()) << "disabled at once";
  EXPECT_EQ(form().stopButton->text(), "正在停止…");
  // The text while stopping is longer than it may look; its preferred width has to fit the
  // button's fixed place on the form.
  EXPECT_LE(form().stopButton->sizeHint().width(), form().stopButton->width()) << "the whole text shows";
  releaseFifo(fifos);
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_TRUE(closer.boxes()[0].text.startsWith("已停止")) << closer.boxes()[0].text.toStdString();
  EXPECT_FALSE(fs::exists(out_ + "/a.jpg"));
}

TEST_F(RunsTest, ClosingDuringARunAsksAndStoppingQuitsOnceTheRunHasEnded) {
  const auto fifos = startHeldConversion();
  ModalBoxCloser closer;
  window_->close();
  // The fake dialogs agree to stopping unless confirmAnswer is set to false, so this close asks
  // once and then cancels the run.
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(window_->isVisible()) << "stays until the run has ended";
  EXPECT_FALSE(form().stopButton->isEnabled());
  releaseFifo(fifos);
  // Closing is put off: the window hides by itself when the run has ended, without a second close.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 20000));
  EXPECT_FALSE(window_->runGoing());
  EXPECT_TRUE(closer.boxes().empty()) << "no box once quitting";
  EXPECT_FALSE(fs::exists(out_ + "/a.jpg"));
}

TEST_F(RunsTest, ClosingDuringARunAndGoingOnKeepsTheRunAndTheWindow) {
  // This run goes through to the end, so its results need the folder.
  fs::create_directories(out_);
  const auto fifos = startHeldConversion();
  dialogs_.confirmAnswer = false;
  ModalBoxCloser closer;
  window_->close();
  EXPECT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->runGoing());
  // A stop button still enabled shows that the refused close did not cancel anything.
  EXPECT_TRUE(form().stopButton->isEnabled());
  releaseFifo(fifos);
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_TRUE(closer.boxes()[0].text.startsWith("转换完毕")) << closer.boxes()[0].text.toStdString();
  // The held entries fail or end without blocking the pictures after them, which are written as
  // usual.
  EXPECT_TRUE(fs::exists(out_ + "/a.jpg"));
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(RunsTest, ARunEndingWhileTheCloseQuestionIsOpenWaitsForTheAnswer) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop and quit" : "go on");
    fs::create_directories(out_);
    const auto fifos = startHeldConversion();
    ModalBoxCloser closer;
    dialogs_.confirmAnswer = stop;
    // Runs inside close(), while the question is open: the run is let go and ends before the
    // answer is given, the order this test is about.
    dialogs_.whileAsking = [&] {
      releaseFifo(fifos);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->runGoing(); }, 20000));
      // Leaves time for a box to appear wrongly before checking that there is none.
      QTest::qWait(20);
      EXPECT_TRUE(closer.boxes().empty()) << "no box over the question";
    };
    window_->close();
    // The function refers to fifos and closer, which end with this pass of the loop, so it must
    // not outlive them.
    dialogs_.whileAsking = nullptr;
    if (stop) {
      EXPECT_FALSE(window_->isVisible());
      QTest::qWait(50);
      EXPECT_TRUE(closer.boxes().empty());
    } else {
      // After going on, the box that was held back comes up once the question is answered.
      ASSERT_TRUE(closer.waitForBoxes(1));
      EXPECT_TRUE(closer.boxes()[0].text.startsWith("转换完毕")) << closer.boxes()[0].text.toStdString();
      EXPECT_TRUE(window_->isVisible());
    }
    // The window goes before the files its run used. The held folder goes too, because mkfifo
    // fails on a name that exists and the second pass uses the same names.
    window_.reset();
    fs::remove_all(dir_.file("held"));
  }
}

TEST_F(RunsTest, ClosingWithoutARunAsksNothing) {
  openWindow().show();
  window_->close();
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(RunsTest, StopReachesAPictureUnderWayWhichLeavesNoFile) {
  // Quantising this much noise to 256 colours takes far longer than the
  // moment it takes the bar to show the picture under way.
  QImage noise(2400, 1800, QImage::Format_RGB32);
  // A fixed start value gives the same noise on each run. The arithmetic wraps at 32 bits by
  // design, and the shift by 8 puts the upper 24 bits into red, green and blue.
  std::uint32_t state = 12345;
  for (int y = 0; y < noise.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) row[x] = (state = state * 1664525u + 1013904223u) >> 8;
  }
  fs::create_directories(out_);
  const std::string source = dir_.file("in/噪声.bmp");
  ASSERT_TRUE(noise.save(QString::fromStdString(source), "BMP"));
  useFiles({source});
  openWindow().show();
  // The target format; GIF allows at most 256 colours, which is what makes this picture slow.
  form().组合框3->setCurrentText(".gif");
  ModalBoxCloser closer;
  QTest::mouseClick(form().按钮10, Qt::LeftButton);
  // With a single picture the bar can only leave 0 before the end through progress reported from
  // within it, so the stop below lands in the middle of the work.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form().进度标签顶->width() > 0; }, 20000)) << "the picture is under way";
  QTest::mouseClick(form().stopButton, Qt::LeftButton);
  ASSERT_TRUE(closer.waitForBoxes(1));
  // The abandoned picture counts as not done, neither written nor failed: 0 written, 1 left.
  EXPECT_EQ(closer.boxes()[0].text.section('\n', 0, 0), "已停止:写入 0 张,1 张未处理。");
  // An empty folder also rules out a partial or temporary file left behind.
  EXPECT_TRUE(fs::is_empty(out_)) << "an abandoned picture leaves no file";
}

TEST_F(RunsTest, OnTheScalePageTheBarLeavesTheSizeBoxesInSight) {
  const auto fifos = startHeldConversion();
  // The bar, the stop button and the boxes may have different parents, so their places are
  // compared in window coordinates.
  const auto onWindow = [&](QWidget* w) { return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()); };
  // The scale page comes first and the format page last, so the check after the loop sees the bar
  // back in its usual place.
  for (int page : {app::kScalePage, app::kFormatPage}) {
    form().选择夹1->setCurrentIndex(page);
    for (QWidget* part : {static_cast<QWidget*>(form().进度标签底), static_cast<QWidget*>(form().stopButton)}) {
      // The condition covers the scale page only; on the other page these boxes are not shown and
      // may share the bar's place.
      for (QWidget* box : std::initializer_list<QWidget*>{form().编辑框5, form().编辑框6, form().编辑框7, form().按钮7})
        EXPECT_FALSE(page == app::kScalePage && onWindow(part).intersects(onWindow(box))) << page;
    }
  }
  EXPECT_EQ(form().进度标签底->geometry(), QRect(191, 232, 344, 11)) << "elsewhere where the form has it";
  ModalBoxCloser closer;
  // Ends the held run before the test does, so no worker is left waiting on a FIFO.
  QTest::mouseClick(form().stopButton, Qt::LeftButton);
  releaseFifo(fifos);
  ASSERT_TRUE(closer.waitForBoxes(1));
}

TEST_F(RunsTest, BatchScaleOpensTheDestinationAfterItsMessage) {
  fs::create_directories(out_);
  useFiles({picture("in/a.bmp", {40, 20})});
  openWindow();
  form().选择框1->setChecked(true);
  form().编辑框5->setText("50");
  ModalBoxCloser closer;
  form().按钮7->click();
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_EQ(closer.boxes()[0].text, "转换完毕!\n写入 1 张, 失败 0 张");
  // The folder is opened after the box has closed, so it is waited for and not checked at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.openedFolders.isEmpty(); }));
  EXPECT_EQ(dialogs_.openedFolders, QStringList{QString::fromStdString(out_)});
  // The result keeps its name and format, and 50 % of 40 x 20 is 20 x 10.
  EXPECT_EQ(QImage(QString::fromStdString(out_ + "/a.bmp")).size(), QSize(20, 10));
}

TEST_F(RunsTest, WatermarkRunStampsTheImageTheWindowHolds) {
  fs::create_directories(out_);
  useFiles({picture("in/a.bmp", {30, 20})});
  openWindow();
  QImage mark(4, 4, QImage::Format_RGB888);
  mark.fill(Qt::blue);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(mark.save(&buffer, "BMP"));
  // Handed over as the bytes of a BMP file, the form the window holds its watermark in, so no
  // renderer has to be opened.
  window_->setWatermarkImage(Bytes(bmp.begin(), bmp.end()));
  form().编辑框9->setText("2");
  form().编辑框10->setText("3");
  ModalBoxCloser closer;
  form().按钮9->click();
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_EQ(closer.boxes()[0].text, "水印添加完毕!\n写入 1 张, 失败 0 张");
  const QImage stamped(QString::fromStdString(out_ + "/a.bmp"));
  // Left 2 and top 3 make (2, 3) the mark's first pixel and (1, 3) the last one before it, so an
  // offset of one pixel to the right fails the first check and one to the left the second. BMP is
  // stored without loss, so the colours can be compared exactly.
  EXPECT_EQ(stamped.pixelColor(2, 3), QColor(Qt::blue));
  EXPECT_EQ(stamped.pixelColor(1, 3), QColor(200, 40, 40));
}

}  // namespace
}  // namespace vantrel::testing
