/*
 * Turns an errno value into a translated phrase combined with the text from strerror. Related
 * codes share a phrase, as EACCES and EPERM do, and the system's text still tells them apart.
 */
#include "platform/files/system_reason.h"

#include <cerrno>
#include <cstring>

#include "translation/reason.h"
#include "translation/catalogue.h"

namespace vantrel::files {

using translation::Tr;
namespace {

const char* ourWords(int error) {
  switch (error) {
    case ENOENT: return Tr("找不到文件");
    case EACCES:
    case EPERM: return Tr("没有权限");
    case EISDIR: return Tr("这是文件夹");
    case ENOTDIR: return Tr("路径中有一段不是文件夹");
    case ENAMETOOLONG: return Tr("路径过长");
    case ENOSPC:
    case EDQUOT: return Tr("磁盘空间不足");
    case EROFS: return Tr("只读的文件系统");
    case EEXIST: return Tr("文件已存在");
    case EMFILE:
    case ENFILE: return Tr("打开的文件过多");
    case ENOMEM: return Tr("内存不足");
    case EIO: return Tr("读写出错");
    case ELOOP: return Tr("符号链接层数过多");
    case EBUSY:
    case ETXTBSY: return Tr("文件正被占用");
    case EFBIG: return Tr("文件过大");
    // A code without a phrase of its own stays identifiable through the strerror text that
    // SystemReason adds.
    default: return Tr("系统错误");
  }
}

}  // namespace

std::string SystemReason(int error) { return translation::ReasonWith(ourWords(error), std::strerror(error)); }

}  // namespace vantrel::files
