/*
 * Loads fixture files and lets exiv2 read a picture from memory into a ReadBack, which tests then
 * query by key. The usual path is to encode a picture, pass the bytes to ReadWithExiv2 and hand
 * the result to ExpectCameraData. Failures are recorded without ending the test, so a caller goes
 * on with whatever was read.
 */
#pragma once
// Reading metadata back with exiv2, a reader independent of ours, and the
// metadata fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/bytes.h"
#include "imaging/metadata/exiv2/metadata_exiv2.h"
#include "imaging/metadata/exiv2/metadata_exiv2_include.h"

namespace vantrel::imaging::testing {

// A file that cannot be opened fails the test and gives empty bytes.
inline Bytes MetadataFixture(const std::string& name) {
  std::ifstream in(std::string(VANTREL_TESTDATA) + "/metadata/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// What exiv2 finds in a picture file.
struct ReadBack {
  Exiv2::ExifData exif;
  Exiv2::XmpData xmp;
  Bytes icc;

  // A missing key gives an empty string, which tests also use to show that a tag is absent.
  std::string field(const std::string& key) const {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? std::string() : it->toString();
  }
  std::string xmpField(const std::string& key) const {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    return it == xmp.end() ? std::string() : it->toString();
  }
  // Looks only for the tag with the thumbnail's offset, not at the image behind it.
  bool hasThumbnail() const {
    return exif.findKey(Exiv2::ExifKey("Exif.Thumbnail.JPEGInterchangeFormat")) != exif.end();
  }
};

inline ReadBack ReadWithExiv2(const Bytes& file) {
  PrepareExiv2();
  ReadBack out;
  // If exiv2 throws, the fields copied so far are still returned, so the result may be partly
  // filled.
  try {
    auto image = Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
    image->readMetadata();
    out.exif = image->exifData();
    out.xmp = image->xmpData();
    if (image->iccProfileDefined())
      out.icc.assign(image->iccProfile()->pData_, image->iccProfile()->pData_ + image->iccProfile()->size_);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "exiv2: " << e.what();
  }
  return out;
}

// The camera fields of the fixture camera.jpg, as exiv2 prints them.
inline void ExpectCameraData(const ReadBack& read) {
  EXPECT_EQ(read.field("Exif.Image.Make"), "Vantrel Optics");
  EXPECT_EQ(read.field("Exif.Image.Model"), "VX-100");
  EXPECT_EQ(read.field("Exif.Photo.DateTimeOriginal"), "2023:05:14 09:30:00");
  EXPECT_EQ(read.field("Exif.Photo.ExposureTime"), "1/250");
  // Fractions are compared as stored, not reduced: 28/10 is f/2.8, and 1200/100 below is 12
  // seconds of arc.
  EXPECT_EQ(read.field("Exif.Photo.FNumber"), "28/10");
  EXPECT_EQ(read.field("Exif.Photo.ISOSpeedRatings"), "200");
  EXPECT_EQ(read.field("Exif.GPSInfo.GPSLatitude"), "31/1 14/1 1200/100");
  EXPECT_EQ(read.field("Exif.GPSInfo.GPSLongitude"), "121/1 28/1 3000/100");
  EXPECT_EQ(read.xmpField("Xmp.dc.title"), "lang=\"x-default\" 外滩");
}

}  // namespace vantrel::imaging::testing
