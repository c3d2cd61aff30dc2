/*
 * Finds the program's separately built modules, checks them and hands out their function tables.
 * LoadModule looks in a per-process map first, then gets the folder from ModuleFolder and leaves
 * the file to LoadModuleFile, which maps it, looks up its entry symbol, compares interface and
 * build, and runs its start. The map and the loading itself share one lock.
 */
#include "platform/modules/module_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

#include "translation/catalogue.h"

namespace vantrel::modules {
namespace {

using translation::Tr;

Result<const void*> refused(const std::string& name, const std::string& reason) {
  return Result<const void*>::failure(name + Tr(" 模块无法载入: ") + reason);
}

// dlerror clears the error as it returns it, so this is called once, straight after the dl call
// that failed.
std::string lastLoaderError() {
  const char* error = ::dlerror();
  return error ? error : "?";
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  // The added slash keeps siblings out: with folder /a/build, the file /a/build2/x does not begin
  // with "/a/build/".
  const std::string folderText = folder.lexically_normal().string() + "/";
  return file.lexically_normal().string().rfind(folderText, 0) == 0;
}

}  // namespace

Result<std::filesystem::path> ModuleFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Result<std::filesystem::path>::failure(Tr("找不到程序所在的文件夹: ") + error.message());
  if (inside(program, VANTREL_BUILD_TREE)) return std::filesystem::path(VANTREL_BUILD_MODULE_DIR);
  return (program.parent_path() / VANTREL_INSTALLED_MODULE_DIR).lexically_normal();
}

Result<const void*> LoadModuleFile(const std::filesystem::path& file, const std::string& name,
                                   const ModuleHost& host) {
  // RTLD_LOCAL: the module's own symbols stay its own.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return refused(name, lastLoaderError());
  auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, kModuleEntry));
  if (!entry) return refused(name, lastLoaderError());
  // A refused module stays mapped: closing it could run code of a build we do not know.
  const ModuleHeader* header = entry();
  // build, start and functions are read only past this test, because another interface may lay
  // them out differently.
  if (!header || header->interface != kModuleInterface)
    return refused(name, file.string() + Tr(": 模块接口不是本程序的"));
  if (!header->build || std::strcmp(header->build, VANTREL_MODULE_BUILD) != 0)
    return refused(name, file.string() + Tr(": 模块属于另一版本 ") + (header->build ? header->build : "?") +
                             Tr(", 本程序是 ") + VANTREL_MODULE_BUILD);
  header->start(host);
  return header->functions;
}

Result<const void*> LoadModule(const std::string& name, const ModuleHost& host) {
  static std::mutex lock;
  static std::map<std::string, Result<const void*>, std::less<>> loaded;
  // Held through the whole load, so two threads asking for one module cannot both start it. A
  // module's start must not call LoadModule, since it runs under this lock.
  std::lock_guard<std::mutex> guard(lock);
  // host matters for the first request of a name; later ones get the remembered answer.
  if (auto found = loaded.find(name); found != loaded.end()) return found->second;
  auto folder = ModuleFolder();
  auto result = folder ? LoadModuleFile(folder.value() / (name + ".so"), name, host) : refused(name, folder.error());
  loaded.emplace(name, result);
  return result;
}

}  // namespace vantrel::modules
