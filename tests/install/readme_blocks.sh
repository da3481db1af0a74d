# readme_block README N: the Nth fenced block (```) of the README's section
# "### A first program", as written.
readme_block() {
    awk -v want="$2" '
        /^#/ { inside = ($0 == "### A first program") }
        inside && /^```/ { if (fence) { fence = 0 } else { fence = 1; n++ }; next }
        inside && fence && n == want { print }
    ' "$1"
}
