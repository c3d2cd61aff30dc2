#include "platform/files/system_reason.h"

#include <cerrno>
#include <cstring>

#include "common/reason.h"

namespace vantrel::files {
namespace {

const char* ourWords(int error) {
  switch (error) {
    case ENOENT: return "找不到文件";
    case EACCES:
    case EPERM: return "没有权限";
    case EISDIR: return "这是文件夹";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case ENAMETOOLONG: return "路径过长";
    case ENOSPC:
    case EDQUOT: return "磁盘空间不足";
    case EROFS: return "只读的文件系统";
    case EEXIST: return "文件已存在";
    case EMFILE:
    case ENFILE: return "打开的文件过多";
    case ENOMEM: return "内存不足";
    case EIO: return "读写出错";
    case ELOOP: return "符号链接层数过多";
    case EBUSY:
    case ETXTBSY: return "文件正被占用";
    case EFBIG: return "文件过大";
    default: return "系统错误";
  }
}

}  // namespace

std::string SystemReason(int error) { return ReasonWith(ourWords(error), std::strerror(error)); }

}  // namespace vantrel::files
