#[a] #[b::c(d, e = "f", g(h), 1, true,)] #[doc = r#"raw"#] #[x(y z)]
