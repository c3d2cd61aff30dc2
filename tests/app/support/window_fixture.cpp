/*
 * Builds a main window on a set.ini path that has no file until writeSettings or the window makes
 * one. Call writeSettings before openWindow, because the window restores its controls while it is
 * constructed. SetUp creates the application before any widget, and TearDown destroys the window
 * while the dialogs it points to still exist.
 */
#include "app/support/window_fixture.h"

#include "app/fonts.h"
#include "settings/gbk_text.h"
#include "sources/support/test_application.h"

namespace vantrel::testing {

void WindowTest::SetUp() {
  TestApplication();
  app::SetUpFonts();
  settingsPath_ = dir_.file("program/set.ini");
}

void WindowTest::TearDown() { window_.reset(); }

void WindowTest::writeSettings(const std::string& utf8Text) {
  std::string windows;
  for (char c : utf8Text) {
    if (c == '\n') windows += '\r';
    windows += c;
  }
  auto gbk = settings::Utf8ToGbk(windows);
  ASSERT_TRUE(gbk.ok()) << gbk.error();
  dir_.write("program/set.ini", gbk.value());
}

std::string WindowTest::settingsText() const {
  const Bytes bytes = ReadFile(settingsPath_);
  auto text = settings::GbkToUtf8(std::string(bytes.begin(), bytes.end()));
  return text.ok() ? text.value() : std::string("(not GBK)");
}

app::MainWindow& WindowTest::openWindow() {
  app::WindowEnvironment environment;
  environment.settingsPath = settingsPath_;
  environment.programDirectory = QString::fromStdString(dir_.file("program"));
  environment.dialogs = &dialogs_;
  // On a repeated call the new window is built before the old one is destroyed.
  window_ = std::make_unique<app::MainWindow>(environment);
  return *window_;
}

}  // namespace vantrel::testing
