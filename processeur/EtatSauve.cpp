#include "processeur/EtatSauve.h"

juce::MemoryBlock sauverEtat (juce::AudioProcessorValueTreeState& arbre)
{
    juce::MemoryBlock bloc;

    // copyState takes the tree's lock and writes every parameter's value before copying.
    if (const auto xml = arbre.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, bloc);

    return bloc;
}

void chargerEtat (juce::AudioProcessorValueTreeState& arbre, const void* donnees, int taille)
{
    if (donnees == nullptr)
        return;

    // getXmlFromBinary refuses short blocks, another magic and a non-positive length, and
    // reads no further than the data reaches.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (donnees, taille);

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (arbre.state.getType().toString()))
        arbre.replaceState (juce::ValueTree::fromXml (*xml));
}
