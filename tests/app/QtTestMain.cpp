// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <memory>

namespace zembrit {

namespace {

// One QApplication for all cases, made only when cases run (not for a listing).
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "zembrit_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { m_app.reset(); }

  private:
    std::unique_ptr<QApplication> m_app;
};

}  // namespace

}  // namespace zembrit

int main(int argc, char** argv) {
    using namespace zembrit;
    // Boxes shown on the terminal must never wait for a key here.
    if (std::freopen("/dev/null", "r", stdin) == nullptr) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);  // gtest owns it
    return RUN_ALL_TESTS();
}
