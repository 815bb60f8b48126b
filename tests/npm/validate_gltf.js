// Validates glTF files with the Khronos glTF validator and prints each file's report as one line
// of JSON: its counts of errors, warnings, infos and hints and every message.
// Usage: node validate_gltf.js NODE_MODULES FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const validator = require(path.join(process.argv[2], "gltf-validator"));

(async () => {
    for (const file of process.argv.slice(3)) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: path.basename(file),
            maxIssues: 100,
        });
        const issues = report.issues;
        console.log(JSON.stringify({
            file,
            errors: issues.numErrors,
            warnings: issues.numWarnings,
            infos: issues.numInfos,
            hints: issues.numHints,
            messages: issues.messages,
            info: report.info,
        }));
    }
})().catch((e) => {
    console.error(String(e));
    process.exit(1);
});
