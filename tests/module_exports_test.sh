#!/usr/bin/env bash
# The module's dynamic symbol table holds exactly its entry points, its record and the plugin
# base class's constructors, assignment, destructors and virtual table.
# Usage: module_exports_test.sh NM MODULE
set -euo pipefail
nm=$1
module=$2
expected='_ZN6Velkor6Plugin12VelkorPluginC1ERKS1_
_ZN6Velkor6Plugin12VelkorPluginC1Ev
_ZN6Velkor6Plugin12VelkorPluginC2ERKS1_
_ZN6Velkor6Plugin12VelkorPluginC2Ev
_ZN6Velkor6Plugin12VelkorPluginD1Ev
_ZN6Velkor6Plugin12VelkorPluginD2Ev
_ZN6Velkor6Plugin12VelkorPluginaSERKS1_
_ZTVN6Velkor6Plugin12VelkorPluginE
deleteMe
exports
getPlugin'
actual=$("$nm" -D --defined-only "$module" | awk '{ print $3 }' | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "the module exports other symbols than expected:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports as expected: $(wc -l <<<"$actual") symbols"
