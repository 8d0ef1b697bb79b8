# Every library comes from a Debian package that scripts/install-deps.sh installs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf)
# Compiled against, not linked: the audio engine loads it when it opens a sound device.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The protected files' cipher in the game; the server keeps OpenSSL.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# The leaderboard server and the game's client of it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

# The phone's host: jni.h from the JDK (no JVM library is linked; the JVM loads us) and javac for
# the Java side's stand-ins and the launcher.
find_package(Java 11 REQUIRED COMPONENTS Development Runtime)
include(UseJava)
if(NOT DEFINED JAVA_HOME)
    # The JDK of the javac found above, not whichever another variable points at.
    file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _sixfold_javac)
    cmake_path(GET _sixfold_javac PARENT_PATH _sixfold_jdk_bin)
    cmake_path(GET _sixfold_jdk_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
