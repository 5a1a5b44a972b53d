#include "shell/core/LikeMatch.h"

#include "shell/core/LikeMatcher.h"

bool likeMatch(const QByteArray &pattern, const QByteArray &text)
{
    return LikeMatcher(TConcordances{true, true, true}, pattern).matches(text);
}

bool likeCompare(const TConcordances &options, const QByteArray &pattern, const QByteArray &text)
{
    return LikeMatcher(options, pattern).matches(text);
}
