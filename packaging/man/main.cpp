// voltaryn-man-pages OUTDIR VERSION: writes voltaryn-cli.1 and voltaryn.1 into
// OUTDIR, from the same tables that --help prints. Run by the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "packaging/man/man_pages.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "voltaryn-man-pages: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: voltaryn-man-pages OUTDIR VERSION\n", stderr);
    return 1;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const bool written = writeFile(folder + "voltaryn-cli.1", man::cliPage(argv[2])) &&
                       writeFile(folder + "voltaryn.1", man::appPage(argv[2]));
  return written ? 0 : 1;
}
