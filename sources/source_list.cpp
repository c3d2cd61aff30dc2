/*
 * Runs the list of picture sources and the preview of the selected one. The list widget itself
 * holds the entries, and entries() reads them back for storing. Dialog choices, accepted drops and
 * replace end in storeList, while removeSelected and clearAll change the widget alone. Selecting
 * an entry leads to showPreview; mouse moves and drops reach the class through eventFilter on the
 * list's viewport.
 */
#include "sources/source_list.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "pickers/picture_image.h"
#include "platform/ui/dialogs.h"
#include "sources/add_dialog_patterns.h"
#include "sources/balloon_tip.h"
#include "sources/dropped_entries.h"

namespace vantrel::sources {

SourceList::SourceList(const SourceListControls& controls, settings::SettingsStore& store, ui::Dialogs& dialogs,
                       QString programDirectory, QWidget* owner)
    : QObject(),
      c_(controls),
      store_(store),
      dialogs_(dialogs),
      programDirectory_(std::move(programDirectory)),
      owner_(owner) {
  c_.list->setSelectionMode(QAbstractItemView::SingleSelection);
  c_.list->setSortingEnabled(false);
  // Without tracking, Qt sends moves only while a button is held, and hovering would not bring up
  // the preview.
  c_.list->viewport()->setMouseTracking(true);
  // The viewport, not the list around it, receives the mouse and drop events, so the filter
  // belongs there.
  c_.list->viewport()->installEventFilter(this);
  c_.list->viewport()->setAcceptDrops(true);

  connect(c_.add, &QPushButton::clicked, this, &SourceList::add);
  connect(c_.remove, &QPushButton::clicked, this, &SourceList::removeSelected);
  connect(c_.clear, &QPushButton::clicked, this, &SourceList::clearAll);
  // Any click on a mode button empties the list, the one already checked too.
  connect(c_.folderMode, &QRadioButton::clicked, this, &SourceList::clearAll);
  connect(c_.fileMode, &QRadioButton::clicked, this, &SourceList::clearAll);
  // activated comes only from a user's choice, so setting the format in code leaves the entries
  // alone.
  connect(c_.sourceFormat, &QComboBox::activated, this, &SourceList::clearAll);
  connect(c_.list, &QListWidget::itemSelectionChanged, this, &SourceList::showPreview);
}

// setChecked does not emit clicked, so choosing the mode here does not run clearAll. Entries are
// appended to what the list already holds, and nothing is stored.
void SourceList::restore(settings::SourceMode mode, const std::vector<std::string>& entries) {
  (mode == settings::SourceMode::Folders ? c_.folderMode : c_.fileMode)->setChecked(true);
  for (const std::string& entry : entries) c_.list->addItem(QString::fromStdString(entry));
}

void SourceList::replace(settings::SourceMode mode, const std::vector<std::string>& entries) {
  // Cleared first because restore only appends; stored last so that the file gets the new mode and
  // entries together.
  clearAll();
  restore(mode, entries);
  storeList();
}

void SourceList::tell(const QString& text) { c_.tip->popUp(c_.list, text); }

// The preview label must sit directly on its tab page: indexOf gives -1 for a parent that is not a
// page of tools.
int SourceList::previewPage() const { return c_.tools->indexOf(c_.preview->parentWidget()); }

bool SourceList::fileMode() const { return c_.fileMode->isChecked(); }

std::vector<std::string> SourceList::entries() const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(c_.list->count()));
  for (int i = 0; i < c_.list->count(); ++i) texts.push_back(c_.list->item(i)->text().toStdString());
  return texts;
}

void SourceList::add() {
  if (fileMode()) {
    const QStringList chosen = dialogs_.chooseFiles(owner_, QCoreApplication::translate("SourceList", "选择要转换的图片文件:"),
                                                    AddDialogPatterns(c_.sourceFormat->currentText()),
                                                    programDirectory_);
    c_.list->addItems(chosen);
  } else {
    const QString folder = dialogs_.chooseFolder(owner_, QCoreApplication::translate("SourceList", "选择图片来源文件夹:"), programDirectory_);
    if (!folder.isEmpty()) c_.list->addItem(folder);
  }
  // Stored after a cancelled dialog too: the list as it stands now.
  storeList();
}

void SourceList::addDropped(const QList<QUrl>& urls) {
  const DroppedEntries dropped = SortDrop(urls, fileMode());
  c_.list->addItems(dropped.accepted);
  // A drop that added nothing leaves the stored list as it was.
  if (!dropped.accepted.isEmpty()) storeList();
  if (dropped.ignored > 0) c_.tip->popUp(c_.list, IgnoredDropText(dropped.ignored, fileMode()));
}

void SourceList::storeList() {
  // A failed settings write never stops the window: the list keeps its entries.
  (void)store_.setSourceEntries(entries());
  (void)store_.setSourceMode(fileMode() ? settings::SourceMode::Files : settings::SourceMode::Folders);
}

void SourceList::removeSelected() {
  const QList<QListWidgetItem*> selected = c_.list->selectedItems();
  // takeItem passes ownership to the caller, so the item must be deleted here. selectedItems
  // returned its own list of pointers, so taking items out does not disturb the loop.
  for (QListWidgetItem* item : selected) delete c_.list->takeItem(c_.list->row(item));
}

void SourceList::clearAll() { c_.list->clear(); }

QString SourceList::selectedEntry() const {
  const QList<QListWidgetItem*> selected = c_.list->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void SourceList::showPreview() {
  if (!fileMode()) return;
  const QString path = selectedEntry();
  if (path.isEmpty()) return;
  // The tip names the entry the preview shows.
  if (c_.tools->currentIndex() == previewPage()) c_.tip->popUp(c_.list, path);
  QLabel* box = c_.preview;
  // Fit into the part of the box its page shows; small pictures keep their size.
  QRect room(QPoint(0, 0), box->size());
  if (QWidget* page = box->parentWidget(); page && !page->rect().isEmpty()) {
    // Moves the page's rectangle into the label's coordinates before cutting. A 300x300 label at
    // (10, 10) on a 200x150 page leaves 190x140 visible.
    room = room.intersected(page->rect().translated(-box->pos()));
  }
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > room.width() || size.height() > room.height())) {
    // Set before read, so the picture arrives already reduced: 4000x3000 in a room of 190x140
    // becomes 186x140, since the height is the tighter limit.
    reader.setScaledSize(size.scaled(room.size(), Qt::KeepAspectRatio));
  }
  QImage picture = reader.read();
  // Qt reads no AVIF, JPEG XL or HEIF: our own decoders show those.
  if (picture.isNull()) {
    // This path decodes at full size and scales afterwards, under the same rule that only larger
    // pictures shrink.
    picture = pickers::PictureImage(pickers::ReadPictureFile(path));
    if (!picture.isNull() && (picture.width() > room.width() || picture.height() > room.height()))
      picture = picture.scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (picture.isNull()) {
    // Clearing keeps the previous picture from standing in for an entry that could not be decoded.
    box->clear();
  } else {
    box->setPixmap(QPixmap::fromImage(picture));
  }
}

void SourceList::hovered() {
  if (!fileMode()) return;
  // Must come before the switch below, and only while another page is in front; otherwise the
  // preview's own index would replace the remembered page.
  if (c_.tools->currentIndex() != previewPage()) returnPage_ = c_.tools->currentIndex();
  const QString entry = selectedEntry();
  // Stopping when the preview is already in front keeps the tip from popping up again with every
  // mouse move.
  if (entry.isEmpty() || c_.tools->currentIndex() == previewPage()) return;
  c_.tools->setCurrentIndex(previewPage());
  c_.tip->popUp(c_.list, entry);
}

bool SourceList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != c_.list->viewport()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
      // The move is only observed: it goes on to the base filter, so the list still handles it.
      hovered();
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and move events derive from QDropEvent, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      // Returning false leaves drags without URLs to the list's own handling; true, further down,
      // ends the event here.
      if (!drag->mimeData()->hasUrls()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasUrls()) return false;
      drop->acceptProposedAction();
      // SortDrop does the checking, so even a drop in which nothing fits is accepted and then
      // answered with a tip.
      addDropped(drop->mimeData()->urls());
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vantrel::sources
