/*
 * Checks that the stamping settings come from the [stamping] section of nopalia.conf and that
 * StampingService::problem() accepts only an https endpoint on the configured host. It also checks
 * that StampingClient::readReply turns a reply into its strings taken by position, and fails on a
 * fault, a non-XML body or a cut-off document.
 */
#include "data/ProgramFolder.h"
#include "invoicing/StampingClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using invoicing::StampingClient;
using invoicing::StampingService;

namespace {

TEST(StampingService, TheProviderComesFromNopaliaConfAndOnlyHttpsToItsHostIsUsed)
{
    QTemporaryDir dir;
    QFile conf(dir.filePath("nopalia.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // A [database] section comes first so the stamping keys must be found among other sections.
    conf.write("[database]\npassword=x\n[stamping]\n"
               "endpoint=https://pac.example/ConexionRemotaCFDI/ConexionRemota.asmx\n"
               "namespace=https://pac.example/ConexionRemotaCFDI\nhost=pac.example\n"
               "cabundle=/etc/nopalia/pac.crt\n");
    conf.close();
    // The folder path is passed with its trailing slash.
    const data::DeploymentSettings d = data::DeploymentSettings::load(dir.path() + u'/');
    EXPECT_EQ(d.stampingEndpoint, "https://pac.example/ConexionRemotaCFDI/ConexionRemota.asmx");
    EXPECT_EQ(d.stampingNamespace, "https://pac.example/ConexionRemotaCFDI");
    EXPECT_EQ(d.stampingHost, "pac.example");
    EXPECT_EQ(d.stampingCaBundle, "/etc/nopalia/pac.crt");

    StampingService s;
    s.endpoint = d.stampingEndpoint;
    s.targetNamespace = d.stampingNamespace;
    s.host = d.stampingHost;
    EXPECT_TRUE(s.problem().isEmpty());
    // Each assignment below changes one thing from the valid setup: plain http, another host, then
    // no endpoint at all.
    s.endpoint = "http://pac.example/ConexionRemotaCFDI/ConexionRemota.asmx";
    EXPECT_FALSE(s.problem().isEmpty());
    s.endpoint = "https://otro.example/ConexionRemotaCFDI/ConexionRemota.asmx";
    EXPECT_FALSE(s.problem().isEmpty());
    s.endpoint.clear();
    EXPECT_FALSE(s.problem().isEmpty());
}

TEST(StampingService, RepliesAreReadByPositionAndFaultsOrGarbageAreFailures)
{
    struct Case
    {
        QByteArray body;
        bool ok;
        QStringList items;
    };
    const QByteArray head = "<?xml version=\"1.0\"?><soap:Envelope "
                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    // The first reply has an empty <string /> kept as an empty item and an &amp; decoded; a
    // failure must also give no items.
    const Case cases[] = {
        {head + "<generarCFDIResponse xmlns=\"urn:x\"><generarCFDIResult><string>True</string>"
                "<string /><string>A &amp; B</string></generarCFDIResult></generarCFDIResponse>"
                "</soap:Body></soap:Envelope>",
         true,
         {"True", "", "A & B"}},
        {head + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no</faultstring>"
                "</soap:Fault></soap:Body></soap:Envelope>",
         false,
         {}},
        {"<html>502 Bad Gateway</html>", false, {}},
        {head + "<generarCFDIResponse><generarCFDIResult><string>True", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const invoicing::StampingReply r = StampingClient::readReply(c.body, "generarCFDI");
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.items, c.items);
    }
}

} // namespace
