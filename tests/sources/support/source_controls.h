/*
 * Builds a real SourceList over plain widgets, a settings file in a temporary folder and dialogs
 * that answer from preset values. A test sets the answers, works the controls, then reads the
 * widgets, the recorded requests or a freshly loaded store. The order of the members matters,
 * because it fixes how they are built and torn down.
 */
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

#include "settings/settings_store.h"
#include "sources/balloon_tip.h"
#include "sources/source_list.h"
#include "sources/support/fake_dialogs.h"
#include "sources/support/test_application.h"
#include "support/temp_dir.h"

namespace vantrel::testing {

// The controls of the source list on a bare window, on a set.ini in a
// temporary folder.
struct SourceListRig {
  SourceListRig() {
    controls.folderMode = new QRadioButton("来自目录", &window);
    controls.fileMode = new QRadioButton("来自文件", &window);
    controls.list = new QListWidget(&window);
    controls.add = new QPushButton("添加", &window);
    controls.remove = new QPushButton("删除", &window);
    controls.clear = new QPushButton("清空", &window);
    controls.sourceFormat = new QComboBox(&window);
    controls.sourceFormat->addItems({".jpg", ".bmp", ".gif", ".png", ".tiff"});
    // Set before the SourceList exists, so none of its handlers sees the initial format or mode.
    controls.sourceFormat->setCurrentIndex(1);
    controls.tools = new QTabWidget(&window);
    for (const char* page : {"剪裁", "缩放", "水印", "格式", "预览"}) controls.tools->addTab(new QWidget, page);
    controls.preview = new QLabel(controls.tools->widget(4));
    controls.preview->setGeometry(9, 8, 329, 341);
    controls.tip = new sources::BalloonTip(&window);
    controls.fileMode->setChecked(true);
    store = settings::SettingsStore::load(dir.file("set.ini"));
    list = std::make_unique<sources::SourceList>(controls, store, dialogs, "/程序", &window);
  }

  QStringList texts() const {
    QStringList all;
    for (int i = 0; i < controls.list->count(); ++i) all << controls.list->item(i)->text();
    return all;
  }
  settings::SettingsStore reloaded() const { return settings::SettingsStore::load(store.path()); }

  // Members are built in order of declaration, and Qt needs its QApplication before the first
  // QWidget, here `window`.
  struct Application {
    Application() { TestApplication(); }
  } application;  // before any widget
  TempDir dir;
  QWidget window;
  sources::SourceListControls controls;
  settings::SettingsStore store;
  FakeDialogs dialogs;
  // Declared last and so destroyed first, while the window, store and dialogs it was given still
  // exist.
  std::unique_ptr<sources::SourceList> list;
};

}  // namespace vantrel::testing
