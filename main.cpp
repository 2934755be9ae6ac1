#include "engine/app/app.h"

int main(int argc, char** argv) {
  engine::AppSetup setup;
  setup.defaultContent = HAULWAY_CONTENT_DIR;
  return engine::RunApp(argc, argv, setup);
}
