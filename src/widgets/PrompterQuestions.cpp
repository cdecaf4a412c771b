/*
 * Passes core questions and notices as message boxes over the stored window; Show discards the
 * answer.
 */
#include "widgets/PrompterQuestions.h"

#include "widgets/Prompter.h"
#include "widgets/QtText.h"

Answer PrompterQuestions::Ask(const std::string& text, Buttons buttons)
{
    return prompter_.Message(window_, ToQt(text), buttons);
}

void PrompterQuestions::Show(const std::string& text)
{
    prompter_.Message(window_, ToQt(text), Buttons::Ok);
}
