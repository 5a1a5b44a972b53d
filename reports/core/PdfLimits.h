#pragma once
// What a PDF document is opened with and how a text box sets its paragraphs, apart from the
// writer itself so that the report's frame names them without drawing anything.

// Limits of one document; a value <= 0 takes the writer's default.
struct PdfLimits {
    int pages = 0;
    int fonts = 0;
    int images = 0;
    int annotations = 0;
    int objects = 0;
};

// Paragraph rules of fillTextBoxPt.
struct PdfTextBoxAttr {
    int align = 0;              // 0 left, 1 centre, 2 right, 3 justified but a paragraph's last line
    int newlineMode = 0;        // 0: a blank line ends a paragraph, a lone line break is a blank
    float paragraphSpacing = 0; // points added after a paragraph
};
