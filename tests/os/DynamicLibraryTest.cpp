#include "platform/os/DynamicLibrary.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(DynamicLibrary, MissingLibraryFailsWithTheLoadersText) {
    TDynamicLibrary lib;
    EXPECT_FALSE(lib.Load("libZorelDoesNotExist.so"));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_TRUE(lib.ErrorText().contains("libZorelDoesNotExist.so"))
        << lib.ErrorText().toStdString();
    EXPECT_EQ(lib.Symbol("cos"), nullptr);
    EXPECT_FALSE(lib.ErrorText().isEmpty());
}

TEST(DynamicLibrary, RealSymbolIsCalledAndMissingSymbolIsReported) {
    TDynamicLibrary lib("libm.so.6");
    ASSERT_TRUE(lib.IsLoaded()) << lib.ErrorText().toStdString();
    EXPECT_TRUE(lib.ErrorText().isEmpty());

    auto cosine = lib.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr) << lib.ErrorText().toStdString();
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));

    EXPECT_EQ(lib.Symbol("PrintStandartTovrak"), nullptr);
    EXPECT_TRUE(lib.ErrorText().contains("PrintStandartTovrak")) << lib.ErrorText().toStdString();

    EXPECT_TRUE(lib.Unload());
    EXPECT_FALSE(lib.IsLoaded());
}

// A bare name is found in the program's run path ($ORIGIN expanded), as the program finds its
// printing library beside it; sanitizer builds too, whose dlopen loses the caller's $ORIGIN.
TEST(DynamicLibrary, BareNameIsFoundInTheProgramsRunPath) {
    TDynamicLibrary lib;
    ASSERT_TRUE(lib.Load("libzorel_os_probe.so")) << lib.ErrorText().toStdString();
    auto probe = lib.Function<int (*)()>("ZorelOsProbe");
    ASSERT_NE(probe, nullptr) << lib.ErrorText().toStdString();
    EXPECT_EQ(probe(), 42);
}

TEST(DynamicLibrary, MoveHandsOverTheLoadedLibrary) {
    TDynamicLibrary first("libm.so.6");
    ASSERT_TRUE(first.IsLoaded());
    TDynamicLibrary second(std::move(first));
    EXPECT_FALSE(first.IsLoaded());
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_NE(second.Symbol("sin"), nullptr);
}

} // namespace
