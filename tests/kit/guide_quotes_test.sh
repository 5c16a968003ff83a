#!/usr/bin/env bash
# Checks that every C++ and CMake block of the plugin author's guide is a verbatim part of the
# template's source file or CMakeLists.txt, so that the guide quotes the code that is built. A
# CMake block after a line <!-- superproject: NAME --> is an author's own project, not a quote
# (scripts/guide-code.py).
# Usage: guide_quotes_test.sh GUIDE TEMPLATE_FOLDER
set -euo pipefail
guide=$1
template=$2
cpp=$(cat "$template/TouchCounter.cpp")
cmake=$(cat "$template/CMakeLists.txt")
blocks=0
stale=0
language=
code=
previous=
while IFS= read -r line || [ -n "$line" ]; do
  if [ -z "$language" ]; then
    case $line in
      '```cpp') language=cpp; code= ;;
      '```cmake') [[ $previous == '<!-- superproject: '* ]] || { language=cmake; code=; } ;;
    esac
    previous=$line
  elif [ "$line" = '```' ]; then
    blocks=$((blocks + 1))
    source=$cpp
    [ "$language" = cmake ] && source=$cmake
    if [[ "$source" != *"${code%$'\n'}"* ]]; then
      echo "$guide: this $language block is not in the template:" >&2
      echo "$code" >&2
      stale=1
    fi
    language=
  else
    code+="$line"$'\n'
  fi
done <"$guide"
if [ "$blocks" = 0 ]; then
  echo "$guide quotes no C++ or CMake code" >&2
  exit 1
fi
exit "$stale"
