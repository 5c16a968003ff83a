#!/usr/bin/env bash
# Checks that the project's own C++ sources are formatted as .clang-format says (a dry run:
# nothing is changed). Fails naming every file that is not; `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(host base inprocess_host exercise exercises plugin sim harness template tests bench fuzz)
unformatted=()
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not formatted (clang-format -i FILE fixes it):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: every source formatted"
