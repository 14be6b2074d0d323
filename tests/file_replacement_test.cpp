// Files replaced whole: the content arrives under the name at once, with the
// mode of the file it replaces; a symbolic link is followed; what cannot be
// replaced is refused with its reason and left as it was, with no temporary
// file behind.
#include "engine/file_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/fixtures.hpp"

using namespace microag;

namespace {

std::set<std::string> nombresEn(const std::string& directorio) {
  std::set<std::string> nombres;
  for (const auto& entrada : std::filesystem::directory_iterator(directorio)) {
    nombres.insert(entrada.path().filename().string());
  }
  return nombres;
}

mode_t modoDe(const std::string& ruta) {
  struct stat estado {};
  ::stat(ruta.c_str(), &estado);
  return estado.st_mode & 07777;
}

mode_t umaskActual() {
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  return mascara;
}

TEST(FileReplacement, ANewFileOrAReplacedOneHoldsTheWholeContentWithItsMode) {
  DirectorioTemporal dir;
  const std::string nuevo = dir.archivo("nuevo.txt");
  EXPECT_EQ(motivoParaNoReemplazar(nuevo), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.ruta())) << "the check left a file";
  EXPECT_EQ(reemplazaArchivo(nuevo, "uno\n"), "");
  EXPECT_EQ(leeArchivo(nuevo), "uno\n");
  EXPECT_EQ(modoDe(nuevo), 0664 & ~umaskActual());

  const std::string viejo = dir.archivo("viejo.txt");
  std::ofstream(viejo) << "a longer content than the new one\n";
  ::chmod(viejo.c_str(), 0600);
  EXPECT_EQ(reemplazaArchivo(viejo, "dos\n"), "");
  EXPECT_EQ(leeArchivo(viejo), "dos\n");
  EXPECT_EQ(modoDe(viejo), 0600u);
  EXPECT_EQ(nombresEn(dir.ruta()), (std::set<std::string>{"nuevo.txt", "viejo.txt"}));
}

TEST(FileReplacement, ALinkIsFollowedAndStays) {
  DirectorioTemporal dir;
  std::filesystem::create_directory(dir.archivo("datos"));
  std::ofstream(dir.archivo("datos/real.txt")) << "old\n";
  // A link to a link, with targets relative to their own folders.
  std::filesystem::create_symlink("real.txt", dir.archivo("datos/enlace.txt"));
  std::filesystem::create_symlink("datos/enlace.txt", dir.archivo("arriba.txt"));
  EXPECT_EQ(destinoDeEnlaces(dir.archivo("arriba.txt")), dir.archivo("datos/real.txt"));
  EXPECT_EQ(reemplazaArchivo(dir.archivo("arriba.txt"), "new\n"), "");
  EXPECT_EQ(leeArchivo(dir.archivo("datos/real.txt")), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.archivo("arriba.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.archivo("datos/enlace.txt")));

  // A dangling link gets its target.
  std::filesystem::create_symlink("datos/aun-no.txt", dir.archivo("colgante.txt"));
  EXPECT_EQ(reemplazaArchivo(dir.archivo("colgante.txt"), "made\n"), "");
  EXPECT_EQ(leeArchivo(dir.archivo("datos/aun-no.txt")), "made\n");
  EXPECT_EQ(nombresEn(dir.archivo("datos")),
            (std::set<std::string>{"real.txt", "enlace.txt", "aun-no.txt"}));
}

TEST(FileReplacement, WhatCannotBeReplacedIsRefusedAndLeftAsItWas) {
  DirectorioTemporal dir;
  std::filesystem::create_directory(dir.archivo("carpeta"));
  ::mkfifo(dir.archivo("fifo").c_str(), 0600);
  std::filesystem::create_symlink("bucle", dir.archivo("bucle"));
  const struct {
    const char* nombre;
    const char* motivo;
  } casos[] = {
      {"no/such/folder.txt", "No such file or directory"},
      {"carpeta", "Is a directory"},
      {"fifo", "not a regular file"},
      {"bucle", "Too many levels of symbolic links"},
  };
  const std::set<std::string> antes = nombresEn(dir.ruta());
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    EXPECT_EQ(motivoParaNoReemplazar(dir.archivo(caso.nombre)), caso.motivo);
    EXPECT_EQ(reemplazaArchivo(dir.archivo(caso.nombre), "x"), caso.motivo);
    EXPECT_EQ(nombresEn(dir.ruta()), antes);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.archivo("carpeta")));
}

}  // namespace
