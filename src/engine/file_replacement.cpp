#include "engine/file_replacement.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace microag {

namespace {

constexpr int kMaximoDeEnlaces = 40;

// A temporary file is named as its target with this and six characters that
// mkostemp chooses: a name no user gives a file by chance, so that one left
// behind can be told apart and removed.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;

timespec currentTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// When this process started, or near enough: when its static objects were made.
const timespec processStart = currentTime();

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

std::string carpetaDe(const std::string& ruta) {
  const std::string::size_type barra = ruta.rfind('/');
  if (barra == std::string::npos) {
    return ".";
  }
  return barra == 0 ? "/" : ruta.substr(0, barra);
}

// What the path names, once its links are followed: nothing (with `existe`
// false), or a regular file that may be written, whose mode goes to `modo`.
// Otherwise the reason.
std::string motivoDelExistente(const std::string& destino, bool& existe, mode_t& modo) {
  struct stat estado {};
  existe = false;
  if (::lstat(destino.c_str(), &estado) != 0) {
    const int error = errno;
    return error == ENOENT ? "" : razon(error);
  }
  if (S_ISLNK(estado.st_mode)) {
    return razon(ELOOP);
  }
  if (S_ISDIR(estado.st_mode)) {
    return razon(EISDIR);
  }
  if (!S_ISREG(estado.st_mode)) {
    return "not a regular file";
  }
  if (::access(destino.c_str(), W_OK) != 0) {
    return razon(errno);
  }
  existe = true;
  modo = estado.st_mode & 07777;
  return "";
}

mode_t modoNuevo() {
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  return 0664 & ~mascara;
}

// A new temporary file beside `destino`: its descriptor, its name in
// `temporal`; -1 with errno set when it cannot be created.
int creaTemporal(const std::string& destino, std::string& temporal) {
  temporal = destino + kTemporaryMark + "XXXXXX";
  return ::mkostemp(&temporal[0], O_CLOEXEC);
}

// 0, or the errno value of the failure.
int escribeTodo(int descriptor, const std::string& contenido) {
  for (std::size_t hecho = 0; hecho < contenido.size();) {
    const ssize_t escritos =
        ::write(descriptor, contenido.data() + hecho, contenido.size() - hecho);
    if (escritos < 0 && errno == EINTR) {
      continue;
    }
    if (escritos <= 0) {
      return escritos < 0 ? errno : ENOSPC;
    }
    hecho += static_cast<std::size_t>(escritos);
  }
  return 0;
}

// The rename is on disk once the folder is; a failure here loses nothing
// already written, so it is not reported.
void sincronizaCarpeta(const std::string& carpeta) {
  const int descriptor = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    static_cast<void>(::fsync(descriptor));
    ::close(descriptor);
  }
}

}  // namespace

std::vector<std::string> removeStaleTemporaries(const std::string& ruta) {
  const std::string destino = destinoDeEnlaces(ruta);
  const std::string carpeta = carpetaDe(destino);
  const std::string::size_type barra = destino.rfind('/');
  const std::string prefix =
      (barra == std::string::npos ? destino : destino.substr(barra + 1)) + kTemporaryMark;
  std::vector<std::string> removed;
  DIR* folder = ::opendir(carpeta.c_str());
  if (folder == nullptr) {
    return removed;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffix ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      continue;
    }
    const std::string path =
        barra == std::string::npos ? name : destino.substr(0, barra + 1) + name;
    struct stat estado {};
    if (::lstat(path.c_str(), &estado) == 0 && S_ISREG(estado.st_mode) &&
        estado.st_uid == ::geteuid() && before(estado.st_mtim, processStart) &&
        ::unlink(path.c_str()) == 0) {
      removed.push_back(path);
    }
  }
  ::closedir(folder);
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::string destinoDeEnlaces(const std::string& ruta) {
  std::string actual = ruta;
  for (int i = 0; i < kMaximoDeEnlaces; ++i) {
    struct stat estado {};
    if (::lstat(actual.c_str(), &estado) != 0 || !S_ISLNK(estado.st_mode)) {
      return actual;
    }
    std::string meta(PATH_MAX, '\0');
    const ssize_t n = ::readlink(actual.c_str(), &meta[0], meta.size());
    if (n <= 0) {
      return actual;
    }
    meta.resize(static_cast<std::size_t>(n));
    const std::string::size_type barra = actual.rfind('/');
    actual = meta.front() == '/' || barra == std::string::npos ? meta
                                                               : actual.substr(0, barra + 1) + meta;
  }
  return actual;
}

namespace {

// The link's final target, and a temporary file beside it open for writing
// (descriptor -1 and the reason when there is none).
struct Temporal {
  std::string destino;
  std::string ruta;
  int descriptor = -1;
  bool existe = false;  // whether the target exists, with its mode
  mode_t modo = 0;
  std::string motivo;
};

Temporal abreTemporal(const std::string& ruta) {
  Temporal t;
  t.destino = destinoDeEnlaces(ruta);
  t.motivo = motivoDelExistente(t.destino, t.existe, t.modo);
  if (t.motivo.empty()) {
    t.descriptor = creaTemporal(t.destino, t.ruta);
    if (t.descriptor < 0) {
      t.motivo = razon(errno);
    }
  }
  return t;
}

}  // namespace

std::string motivoParaNoReemplazar(const std::string& ruta) {
  const Temporal t = abreTemporal(ruta);
  if (t.descriptor >= 0) {
    ::close(t.descriptor);
    ::unlink(t.ruta.c_str());
  }
  return t.motivo;
}

std::string reemplazaArchivo(const std::string& ruta, const std::string& contenido) {
  const Temporal t = abreTemporal(ruta);
  if (t.descriptor < 0) {
    return t.motivo;
  }
  int error = ::fchmod(t.descriptor, t.existe ? t.modo : modoNuevo()) != 0 ? errno : 0;
  if (error == 0) {
    error = escribeTodo(t.descriptor, contenido);
  }
  if (error == 0 && ::fsync(t.descriptor) != 0) {
    error = errno;
  }
  if (::close(t.descriptor) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(t.ruta.c_str(), t.destino.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(t.ruta.c_str());
    return razon(error);
  }
  sincronizaCarpeta(carpetaDe(t.destino));
  return "";
}

}  // namespace microag
