// The installed layout: the program finds its modules in the folder fixed
// beside it, and a run that needs a module that is missing, broken or of
// another build fails those pictures with a reason naming the module, while
// runs that need none go on as before.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/support/run_program.h"
#include "imaging/formats/codec.h"
#include "imaging/metadata_test_support.h"
#include "support/temp_dir.h"

namespace vantrel::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string errors;
};

Outcome run(const std::string& program, const std::string& arguments, const testing::TempDir& dir) {
  const std::string errors = dir.file("stderr.txt");
  const int status = std::system((program + " " + arguments + " >/dev/null 2>" + errors).c_str());
  const Bytes text = testing::ReadFile(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

// The program copied out of the build tree, beside an empty module folder.
fs::path installedWithoutModules(const testing::TempDir& installed) {
  const fs::path program = installed.file("bin/vantrel-batch");
  fs::copy_file(testing::kProgram, program);
  fs::create_directories((program.parent_path() / VANTREL_INSTALLED_MODULE_DIR).lexically_normal());
  return program;
}

TEST(ModuleLoading, AModuleThatCannotLoadFailsOnlyThePicturesThatNeedIt) {
  testing::TempDir sources;
  const imaging::Bitmap picture = imaging::Bitmap::create(8, 8, 3).value();
  const std::string jpeg = sources.write("p.jpg", imaging::EncodePicture(picture, imaging::Format::Jpeg).value());
  const std::string avif = sources.write("p.avif", imaging::EncodePicture(picture, imaging::Format::Avif).value());
  const std::string interlaced = std::string(VANTREL_TESTDATA) + "/pngsuite/png/basi2c08.png";
  const std::string stale = std::string(VANTREL_BINARY_DIR) + "/tests/platform/modules/stale_module.so";

  enum class Module { Missing, Broken, Stale };
  for (const Module state : {Module::Missing, Module::Broken, Module::Stale}) {
    SCOPED_TRACE(static_cast<int>(state));
    // The program copied out of the build tree, with the module folder it looks in.
    testing::TempDir installed;
    const fs::path program = installed.file("bin/vantrel-batch");
    fs::copy_file(testing::kProgram, program);
    const fs::path modules = (program.parent_path() / VANTREL_INSTALLED_MODULE_DIR).lexically_normal();
    fs::create_directories(modules);
    for (const char* name : {"codec_avif.so", "text.so", "png_libpng.so"}) {
      if (state == Module::Broken) installed.write((modules / name).string(), std::string("not a shared object\n"));
      if (state == Module::Stale) fs::copy_file(stale, modules / name);
    }

    // JPEG to PNG and back: PNG's own writer and reader need no module.
    const Outcome plain = run(program.string(), "convert --to png -q -o " + installed.file("plain") + " " + jpeg, installed);
    EXPECT_EQ(plain.status, 0) << plain.errors;
    EXPECT_TRUE(fs::exists(installed.file("plain/p.png")));
    const Outcome back = run(program.string(),
                             "convert --to jpg -q -o " + installed.file("back") + " " + installed.file("plain/p.png"), installed);
    EXPECT_EQ(back.status, 0) << back.errors;
    EXPECT_TRUE(fs::exists(installed.file("back/p.jpg")));

    struct Case {
      std::string arguments;
      std::string module;
    } cases[] = {
        {"convert --to png -q -o " + installed.file("read") + " " + avif, "codec_avif"},
        {"convert --to avif -q -o " + installed.file("write") + " " + jpeg, "codec_avif"},
        {"watermark --at 0 0 --text T -q -o " + installed.file("text") + " " + jpeg, "text"},
        // Interlaced: beyond our own reader, left to libpng.
        {"convert --to jpg -q -o " + installed.file("interlaced") + " " + interlaced, "png_libpng"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.arguments);
      const Outcome failed = run(program.string(), c.arguments, installed);
      EXPECT_NE(failed.status, 0);
      EXPECT_NE(failed.errors.find(c.module + " 模块无法载入: "), std::string::npos) << failed.errors;
      const std::string why = state == Module::Missing ? "No such file"
                              : state == Module::Broken ? c.module + ".so"
                                                        : "模块属于另一版本 0.0.0-stale";
      EXPECT_NE(failed.errors.find(why), std::string::npos) << failed.errors;
    }
  }
}

// exiv2 is the module metadata: runs that rewrite no EXIF or XMP never load
// it, and without it the EXIF of a cut picture is dropped with a note naming
// the module, while a name made from the capture date fails the picture.
TEST(ModuleLoading, WithoutTheMetadataModuleOnlyRunsThatRewriteOrReadMetadataAreTouched) {
  testing::TempDir installed;
  const fs::path program = installedWithoutModules(installed);
  const std::string camera = installed.write("in/camera.jpg", imaging::testing::MetadataFixture("camera.jpg"));
  const imaging::Bitmap picture = imaging::Bitmap::create(8, 8, 3).value();
  const std::string plain = installed.write("in/plain.jpg", imaging::EncodePicture(picture, imaging::Format::Jpeg).value());
  const std::string missing = "metadata 模块无法载入: ";

  struct Case {
    std::string arguments;
    std::string result;  // below the destination
    bool exifKept;       // camera.jpg's camera fields in the result
    bool noted;          // "EXIF could not be updated" with the module's reason
  } cases[] = {
      {"crop --rect 0 0 8 8 -q -o OUT " + plain, "plain.jpg", false, false},
      {"crop --rect 0 0 50 40 -q --strip -o OUT " + camera, "camera.jpg", false, false},
      {"convert --to png -q -o OUT " + camera, "camera.png", true, false},
      {"crop --rect 0 0 50 40 -q -o OUT " + camera, "camera.jpg", false, true},
      {"scale --percent 50 -q -o OUT " + camera, "camera.jpg", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string out = installed.file("out" + std::to_string(++n));
    std::string arguments = c.arguments;
    arguments.replace(arguments.find("OUT"), 3, out);
    const Outcome outcome = run(program.string(), arguments, installed);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors.find(missing) != std::string::npos, c.noted) << outcome.errors;
    if (c.noted) {
      EXPECT_NE(outcome.errors.find("EXIF 数据无法更新, 已丢弃"), std::string::npos) << outcome.errors;
    }
    const auto read = imaging::testing::ReadWithExiv2(testing::ReadFile(out + "/" + c.result));
    EXPECT_EQ(read.field("Exif.Image.Make"), c.exifKept ? "Vantrel Optics" : "");
  }

  const Outcome dated =
      run(program.string(), "convert --to png -q --name '{date}' -o " + installed.file("dated") + " " + camera, installed);
  EXPECT_NE(dated.status, 0);
  EXPECT_NE(dated.errors.find(missing), std::string::npos) << dated.errors;
  EXPECT_FALSE(fs::exists(installed.file("dated")) && !fs::is_empty(installed.file("dated")));
}

// Little CMS is the module colour: without it a picture's profile is neither
// judged nor dropped, and goes into the result as it came.
TEST(ModuleLoading, WithoutTheColourModuleAProfileGoesThroughAsItCame) {
  testing::TempDir installed;
  const fs::path program = installedWithoutModules(installed);
  const std::string camera = installed.write("in/camera.jpg", imaging::testing::MetadataFixture("camera.jpg"));

  const Outcome outcome = run(program.string(), "convert --to png -q -o " + installed.file("out") + " " + camera, installed);
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  const auto result = imaging::DecodePicture(testing::ReadFile(installed.file("out/camera.png")));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->metadata().icc, imaging::testing::MetadataFixture("camera.icc"));
}

}  // namespace
}  // namespace vantrel::cli
