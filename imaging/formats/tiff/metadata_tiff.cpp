#include "imaging/formats/tiff/metadata_tiff.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "imaging/metadata/metadata_blocks.h"
#include "imaging/metadata/metadata_exif_check.h"
#include "imaging/metadata/exiv2/metadata_exiv2.h"
#include "imaging/metadata/exiv2/metadata_exiv2_include.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr const char* kIccKey = "Exif.Image.InterColorProfile";
constexpr const char* kXmpKey = "Exif.Image.XMLPacket";
constexpr const char* kOrientationKey = "Exif.Image.Orientation";

// Tags that say how a TIFF file stores its pixels: they belong to the file
// they are in, never to the picture carried elsewhere.
constexpr std::uint16_t kLayoutTags[] = {
    0x00FE, 0x00FF, 0x0100, 0x0101, 0x0102, 0x0103, 0x0106, 0x0107, 0x0108, 0x0109, 0x010A,
    0x0111, 0x0115, 0x0116, 0x0117, 0x0118, 0x0119, 0x011C, 0x0122, 0x0123, 0x0124, 0x0125,
    0x012D, 0x013D, 0x0140, 0x0142, 0x0143, 0x0144, 0x0145, 0x014A, 0x0152, 0x0153, 0x0154,
    0x0155, 0x015B, 0x0200, 0x0201, 0x0202, 0x0203, 0x0205, 0x0206, 0x0207, 0x0208, 0x0209,
    0x0211, 0x0212, 0x0213, 0x0214, 0x828D, 0x828E};

bool isLayoutTag(const Exiv2::Exifdatum& datum) {
  return datum.groupName() == "Image" &&
         std::find(std::begin(kLayoutTags), std::end(kLayoutTags), datum.tag()) != std::end(kLayoutTags);
}

// Only IFD0's picture tags and the directories hanging off it describe the
// picture; a TIFF's next directories are further pages.
bool describesPicture(const Exiv2::Exifdatum& datum) {
  const std::string group = datum.groupName();
  if (group == "Image") return !isLayoutTag(datum);
  return group != "Thumbnail" && group.rfind("SubImage", 0) != 0 && group.rfind("SubThumb", 0) != 0 &&
         group.rfind("Image", 0) != 0;
}

Bytes bytesOf(const Exiv2::Exifdatum& datum, Exiv2::ByteOrder order) {
  Bytes out(datum.size());
  if (!out.empty()) datum.copy(out.data(), order);
  return out;
}

// The decoder hands on the pixels with the mirroring of orientations 2 to 8
// already done (libtiff's RGBA reader flips, it never turns), so what the
// tag must say afterwards is the turn that is left.
std::uint16_t orientationAfterDecoding(std::uint16_t stored) {
  switch (stored) {
    case 5: case 7: return 5;
    case 6: case 8: return 7;
    default: return 1;
  }
}

std::unique_ptr<Exiv2::Image> openTiff(const std::uint8_t* data, std::size_t size) {
  return std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(data, static_cast<long>(size)).release());
}

}  // namespace

PictureMetadata ReadTiffMetadata(ByteView tiff) {
  PrepareExiv2();
  PictureMetadata metadata;
  std::unique_ptr<Exiv2::Image> image;
  try {
    image = openTiff(tiff.data(), tiff.size());
  } catch (const std::exception&) {
    return metadata;  // a TIFF exiv2 does not read (BigTIFF): libtiff still decodes its pixels
  }
  try {
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    const Exiv2::ByteOrder order = image->byteOrder();
    if (auto icc = exif.findKey(Exiv2::ExifKey(kIccKey)); icc != exif.end()) metadata.icc = bytesOf(*icc, order);
    if (auto xmp = exif.findKey(Exiv2::ExifKey(kXmpKey)); xmp != exif.end()) metadata.xmp = bytesOf(*xmp, order);
    const auto orientation = exif.findKey(Exiv2::ExifKey(kOrientationKey));
    const std::uint16_t stored = orientation != exif.end() ? static_cast<std::uint16_t>(orientation->toLong()) : 1;
    for (auto it = exif.begin(); it != exif.end();) {
      const bool keep = describesPicture(*it) && it->key() != kIccKey && it->key() != kXmpKey &&
                        it->key() != kOrientationKey;
      it = keep ? std::next(it) : exif.erase(it);
    }
    if (exif.empty()) return metadata;
    if (const std::uint16_t now = orientationAfterDecoding(stored); now != 1)
      exif[kOrientationKey] = now;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    // Tags of a damaged file can come out of exiv2 as a block no reader could follow.
    if (!IsWellFormedExif(blob)) throw Exiv2::Error(Exiv2::kerCorruptedMetadata);
    metadata.exif.assign(blob.begin(), blob.end());
  } catch (const std::exception&) {
    metadata.exif.clear();
    metadata.notes.emplace_back(Tr(kExifDropped));
  }
  return metadata;
}

void AddTiffMetadata(Bytes& tiff, const PictureMetadata& metadata, MetadataNotes* notes) {
  if (metadata.empty()) return;
  PrepareExiv2();
  try {
    auto image = openTiff(tiff.data(), tiff.size());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    if (!metadata.exif.empty()) {
      Exiv2::ExifData carried;
      Exiv2::ExifParser::decode(carried, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
      for (const Exiv2::Exifdatum& datum : carried) {
        if (describesPicture(datum)) exif[datum.key()] = datum.value();
      }
    }
    image->setExifData(exif);
    if (!metadata.icc.empty()) {
      Exiv2::DataBuf profile(metadata.icc.data(), static_cast<long>(metadata.icc.size()));
      image->setIccProfile(profile, false);
    }
    // A TIFF holds XMP only as exiv2 can parse it; packets that do not parse
    // are left out, the rest is still written.
    if (!metadata.xmp.empty()) {
      try {
        image->setXmpPacket(std::string(metadata.xmp.begin(), metadata.xmp.end()));
        image->writeXmpFromPacket(true);
      } catch (const std::exception&) {
        image->clearXmpPacket();
        image->clearXmpData();
        if (notes) notes->emplace_back(Tr("XMP 数据已损坏, 未写入 TIFF"));
      }
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    if (io.open() != 0) throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed);
    Bytes written(static_cast<std::size_t>(io.size()));
    if (io.read(written.data(), static_cast<long>(written.size())) != static_cast<long>(written.size()))
      throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    io.close();
    tiff = std::move(written);
  } catch (const std::exception&) {
    if (notes) notes->emplace_back(Tr("无法写入 TIFF 的元数据, 已省略"));
  }
}

}  // namespace vantrel::imaging
