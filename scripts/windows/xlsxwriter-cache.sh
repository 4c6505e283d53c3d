# Sourced by the Windows scripts: where the cross-built libxlsxwriter for
# Windows lives (scripts/windows/build-xlsxwriter.sh makes it). As for Qt
# (qt-cache.sh), the folder is keyed by the version of Debian's source and a
# digest of the build options, so that changing either builds anew beside it.
#
# A static library, linked with zlib's static one from libz-mingw-w64-dev:
# the programs need no DLL of either. Its printf is MinGW-w64's C99 one
# (__USE_MINGW_ANSI_STDIO), which writes numbers as glibc's does, so that a
# Windows workbook's cells are the Linux one's to the byte.
xlsxwriter_version=1.1.4-2
xlsxwriter_options="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DUSE_NO_MD5=ON
-DCMAKE_C_FLAGS=-D__USE_MINGW_ANSI_STDIO=1
-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include"
xlsxwriter_options_digest=$(printf '%s' "$xlsxwriter_options" | sha256sum | cut -c1-12)
kelvaro_cache=${KELVARO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvaro}
xlsxwriter_windows_prefix="$kelvaro_cache/xlsxwriter-$xlsxwriter_version-mingw64-$xlsxwriter_options_digest"
