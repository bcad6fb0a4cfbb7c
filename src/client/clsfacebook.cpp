/*
 * Exposes the client's public members and forwards nearly all of them to three owned units:
 * FacebookAccount for sign-in and the stored user, CatalogueUpdate for album updates, and
 * AlbumLoader for opening albums. The update and the loader both work from the same account and
 * the same caller slot. The constructor relays every unit's signals as clsFacebook's own, so
 * listeners need to connect to only one object. Only the stored-name lookup and the picture
 * addresses are worked out here, from the profile table and the graph endpoint.
 */
#include "client/clsfacebook.h"

#include "base/appstate.h"
#include "client/account.h"
#include "client/catalogue.h"
#include "client/catalogueupdate.h"
#include "client/serviceaccess.h"
#include "store/facebooktable.h"

// Members are initialised in declaration order (m_caller, m_account, m_update, m_loader). That
// order is what lets the update and the loader receive *m_account and m_caller already
// constructed; reordering the declarations would hand them unbuilt objects.
clsFacebook::clsFacebook(const ServiceAccess &access, const ClientWindows &windows, BrowsingState &browsing,
                         QObject *parent)
    : QObject(parent), m_access(access),
      m_account(std::make_unique<FacebookAccount>(access, windows.messageBox, windows.signIn, windows.reporter)),
      m_update(std::make_unique<CatalogueUpdate>(access, *m_account, m_caller)),
      m_loader(std::make_unique<AlbumLoader>(
          access, *m_account, m_caller, AlbumLoaderWindows{windows.messageBox, windows.messages, windows.albumViewer},
          browsing, this))
{
    // These are signal-to-signal connections, so each unit's StatusChange reaches listeners of
    // this object unchanged.
    connect(m_account.get(), &FacebookAccount::StatusChange, this, &clsFacebook::StatusChange);
    connect(m_update.get(), &CatalogueUpdate::StatusChange, this, &clsFacebook::StatusChange);
    connect(m_update.get(), &CatalogueUpdate::AlbumUpdateCompleted, this, &clsFacebook::AlbumUpdateCompleted);
    connect(m_update.get(), &CatalogueUpdate::AlbumUpdateCancelled, this, &clsFacebook::AlbumUpdateCancelled);
    connect(m_loader.get(), &AlbumLoader::StatusChange, this, &clsFacebook::StatusChange);
    connect(m_loader.get(), &AlbumLoader::AlbumLoadComplete, this, &clsFacebook::AlbumLoadComplete);
}

// Defined here rather than in the header so the unique_ptr members destroy FacebookAccount and
// CatalogueUpdate where their types are complete; the header only forward-declares them.
clsFacebook::~clsFacebook() = default;

QSqlRecord clsFacebook::GetAuthFBUserInfoFromDB()
{
    return m_account->GetAuthFBUserInfoFromDB();
}

bool clsFacebook::CreateFacebookAccount()
{
    return m_account->CreateFacebookAccount();
}

Result<SignInAgain> clsFacebook::SignInAgainMidRun()
{
    return m_account->SignInAgainMidRun();
}

// None of the parameters is read; the answer is false whatever is passed.
bool clsFacebook::GetFBProfileByUIDSaveToDB(const QString &, bool, const QString &, const QString &, bool)
{
    return false;
}

bool clsFacebook::InsertFacebookProfile(const QString &uid, const QString &name, const QString &profileText,
                                        const QString &bigPictureUrl, const QString &squarePictureUrl,
                                        const QString &accountType, bool isSignedInUser, bool isFriend)
{
    return m_account->InsertFacebookProfile(uid, name, profileText, bigPictureUrl, squarePictureUrl, accountType,
                                            isSignedInUser, isFriend);
}

QString clsFacebook::GetFBAccountName(const QString &ownerId, bool)
{
    // A failed read is logged and then answered with an empty string, the same as for an owner
    // with no stored name; force is ignored.
    const Result<QString> name = FacebookTable().userName(ownerId);
    if (!name)
        qWarning("The name of %s could not be read: %s", qUtf8Printable(ownerId), qUtf8Printable(name.error()));
    return name.valueOr(QString());
}

QString clsFacebook::GetFBAccountPhotoURL(const QString &ownerId)
{
    // The address is built only from the graph endpoint and the owner id; nothing is fetched or
    // checked here.
    return Catalogue::GraphPictureAddress(m_access.state.endpoints.graph, ownerId);
}

QString clsFacebook::GetAuthFBOnlineImgURL()
{
    // Same address form, built for the identifier the account currently holds.
    return Catalogue::GraphPictureAddress(m_access.state.endpoints.graph, m_account->userId());
}

void clsFacebook::blnPBCancel(bool cancel)
{
    // Passed straight through to the update, which handles what a cancel does to a running update.
    m_update->blnPBCancel(cancel);
}

// Answers false without reading or changing any row.
bool clsFacebook::UpdateFBActor(const QString &)
{
    return false;
}

void clsFacebook::LoadAlbum(const QString &albumId, const QString &photoId, const QString &ownerName)
{
    m_loader->LoadAlbum(albumId, photoId, ownerName);
}

void clsFacebook::GetAlbums()
{
    m_update->GetAlbums();
}

Result<void> clsFacebook::GetAlbumsForOwnerID(const QString &ownerId)
{
    return m_update->GetAlbumsForOwnerID(ownerId);
}

QString clsFacebook::AccessToken() const
{
    return m_account->accessToken();
}

bool clsFacebook::IsAuthoriseUserExist()
{
    return m_account->IsAuthoriseUserExist();
}

bool clsFacebook::IsAppUser()
{
    return m_account->IsAppUser();
}

StoredSignIn clsFacebook::CheckStoredSignIn()
{
    return m_account->CheckStoredSignIn();
}

Result<void> clsFacebook::RemoveStoredSignIn()
{
    return m_account->RemoveStoredSignIn();
}

void clsFacebook::Signout()
{
    m_account->Signout();
}

QString clsFacebook::applicationId() const
{
    return m_account->applicationId();
}

QString clsFacebook::userId() const
{
    return m_account->userId();
}
