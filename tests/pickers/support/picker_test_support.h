#pragma once
#include <gtest/gtest.h>

// Shared by the picker tests: an application object, pictures on disk, mouse helpers.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include "support/temp_dir.h"

class QWidget;

namespace vantrel::pickers::testing {

// The one QApplication of a test program (offscreen platform, set by CMake).
void EnsureApplication();

// A fixture whose members may be widgets: the application exists before them.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() { EnsureApplication(); }
};

// A width x height 24-bit BMP with a colour gradient, written into dir.
QString WritePicture(const vantrel::testing::TempDir& dir, const std::string& name, int width, int height);

// Left press, moves through the points, left release, all on widget.
void Drag(QWidget* widget, QPoint from, std::initializer_list<QPoint> through, QPoint to);

}  // namespace vantrel::pickers::testing
