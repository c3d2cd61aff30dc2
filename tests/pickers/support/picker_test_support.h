#pragma once
#include <gtest/gtest.h>

// Shared by the picker tests: an application object, pictures on disk, mouse helpers.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <set>

#include "sources/support/test_application.h"
#include "support/temp_dir.h"

class QWidget;

namespace vantrel::pickers::testing {

// A fixture whose members may be widgets: the application exists before them.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() { vantrel::testing::TestApplication(); }
};

// A width x height 24-bit BMP with a colour gradient, written into dir.
QString WritePicture(const vantrel::testing::TempDir& dir, const std::string& name, int width, int height);

// A mouse move with no button held, as the pointer passing over widget.
void HoverMouse(QWidget* widget, QPoint at);

// Hands each modal window that comes up to act, once (act may close it).
// Runs until the object is destroyed.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget*)> act);
  ~ModalDriver();

 private:
  QTimer* timer_;
  std::set<QWidget*> seen_;
};

// Left press, moves through the points, left release, all on widget.
void Drag(QWidget* widget, QPoint from, std::initializer_list<QPoint> through, QPoint to);

}  // namespace vantrel::pickers::testing
