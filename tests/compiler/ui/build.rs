fn main() {
    // Set by the build script of orvek_macros: 1 when the bridge emits diagnostics through the
    // compiler's unstable interface, 0 when it falls back to `compile_error!`.
    let unstable = std::env::var("DEP_ORVEK_MACROS_UNSTABLE_API").unwrap_or_default();
    println!("cargo::rustc-env=ORVEK_BRIDGE_UNSTABLE_API={unstable}");
}
