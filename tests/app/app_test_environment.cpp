// The application object of the real program (with its default error
// handler) for every test of this folder, made after the test main isolated
// the environment.
#include <gtest/gtest.h>

#include <memory>

#include "app/ombrel_application.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<ombrel::app::OmbrelApplication>(m_argc, m_argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  int m_argc = 1;
  char m_name[16] = "ombrel_app_test";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<ombrel::app::OmbrelApplication> m_app;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
