# Sourced by the Windows scripts: where the cross-built Qt for Windows lives.
# The folder is keyed by the Qt version and a digest of the configure options,
# so that changing either builds a new Qt beside the old one.
qt_version=6.4.2
qt_configure_options="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
-DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF
-DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
-DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF"
qt_options_digest=$(printf '%s' "$qt_configure_options" | sha256sum | cut -c1-12)
kelvaro_cache=${KELVARO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvaro}
qt_windows_prefix="$kelvaro_cache/qt-$qt_version-mingw64-$qt_options_digest"
