struct r#type<r#T> { r#match: r#T }
