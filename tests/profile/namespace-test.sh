#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every symbol the libraries define for their users is in namespace zembrit or
# is one of the names the store's callers have always used; besides those,
# only the weak copies every program may hold (standard-library templates,
# the compiler's own helpers) are allowed.
# Usage: namespace-test.sh LIBRARY...
set -euo pipefail
# Mangled names: a vtable, typeinfo, guard, thunk or local static of, or the
# entity itself, in zembrit or in the standard library.
ours='_Z(T[VIST]|GV|Th-?n?[0-9]+_|Tv[^_]*_[^_]*_)?Z?N?[rVK]*[RO]?7zembrit'
standard='_Z(T[VIST]|GV|Th-?n?[0-9]+_)?Z?N?[rVK]*[RO]?(St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx)'
builtin_typeinfo='_ZT[IS][^N]'
helpers='(DW\.ref\.|__clang_call_terminate$)'
# The names the legacy face keeps global, should any be defined outside the namespace.
legacy='^(CProfile|CProfileItem|CFileException|CComError)::|^(GetModulePath|GetPathFileName|GetPathTitle|GetPathDirectory|GetPathExtension|ReplacePathExtension|AddTrailingBackslash|AfxMessageBox|AfxSetMessageBoxHandler|AfxSetAppName|AfxGetAppName|AfxIconName|AfxMessageBoxText|CoInitialize|CoUninitialize|CoIsInitialized)(\[abi:cxx11\])?\(|^(MB_|ID(OK|CANCEL|YES|NO)$|S_OK$|S_FALSE$|E_OUTOFMEMORY$)'
strays=$(nm --defined-only --extern-only "$@" | awk 'NF == 3 { print $2 " " $3 }' |
    grep -Ev " $ours" | grep -Ev "^[WVuvw] ($standard|$builtin_typeinfo|$helpers)" |
    cut -d' ' -f2 | c++filt | grep -Ev "$legacy" | sort -u || true)
if [[ -n $strays ]]; then
    echo "defined outside namespace zembrit:" >&2
    echo "$strays" >&2
    exit 1
fi
