#include <gtest/gtest.h>

#include <string>

#include "DocumentImage.h"

namespace {

using Texts = std::vector<std::vector<std::wstring>>;

std::shared_ptr<WordDocumentModel> document(const std::wstring& name,
                                            const std::vector<Texts>& tables) {
    auto made = std::make_shared<WordDocumentModel>();
    made->templateName = name;
    for (const Texts& texts : tables) made->tables.push_back(WordTableModel::of(texts));
    return made;
}

// Texts that look like the image's own fields, a NUL, a lone surrogate,
// accented and CJK text, empty cells, rows, tables and documents come back
// as they went, in order.
TEST(DocumentImageTest, DocumentsComeBackWithEveryTextAsItWas) {
    const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
    const DocumentImage::Documents documents = {
        document(L"Report",
                 {{{L"A", L"3:C;R"}, {L"", std::wstring(L"kept\0after", 10)}}, {{L"second"}}, {}}),
        document(L"", {}),
        document(L"D1:T", {{{}, {L"é中文\r段落", surrogate + L"x"}}}),
    };
    DocumentImage::Documents read;
    ASSERT_TRUE(DocumentImage::read(DocumentImage::write(documents), read));
    ASSERT_EQ(read.size(), documents.size());
    for (size_t i = 0; i < documents.size(); ++i) {
        EXPECT_EQ(read[i]->templateName, documents[i]->templateName);
        ASSERT_EQ(read[i]->tables.size(), documents[i]->tables.size());
        for (size_t t = 0; t < documents[i]->tables.size(); ++t)
            EXPECT_EQ(read[i]->tables[t]->texts(), documents[i]->tables[t]->texts());
    }
}

TEST(DocumentImageTest, ATextWriteDidNotMakeIsRefused) {
    const std::wstring whole = DocumentImage::write({document(L"R", {{{L"abc"}}})});
    ASSERT_EQ(whole, L"D1:RTRC3:abc");
    for (const std::wstring& image :
         {whole.substr(0, whole.size() - 1), whole + L"C", whole + L"x", std::wstring(L"T"),
          std::wstring(L"D9:R"), std::wstring(L"D-1:"), std::wstring(L"D1:RTRC;abc"),
          std::wstring(L"D1:RC3:abc")}) {
        DocumentImage::Documents read;
        EXPECT_FALSE(DocumentImage::read(image, read)) << std::string(image.begin(), image.end());
    }
}

}  // namespace
